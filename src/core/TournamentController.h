#pragma once
// The state of a tournament, kept across the scene changes between the board and its battles:
// the board's spots and knock-outs, the round, the battle counter, the tournament's stage, the
// board's fighter order and the chosen level. Lives on a keep-alive object of the boot scene.
//
// The first instance registers as `i` (a later one logs and removes itself) and resets the state.
// While registered it is where the results of a tournament battle report whether the player is
// out (ResultsController::TournamentResult sets `loseTournament`).
//
// Entry: PayTournament(fee) charges `fee` crystals through the wallet and opens character
// selection in Tournament mode. Without enough crystals it only shows "You need more crystals".
// A payment asked while a scene change is under way (a second press of the entry button during
// the fade its first press started) is refused, so one entry is charged once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class TournamentController : public engine::Component {
 public:
  static engine::InstanceHandle<TournamentController> i;

  static constexpr int kCompetitors = 8;
  static constexpr float kNoticeSeconds = 5.f;
  static constexpr const char* kNoCrystalsNotice = "You need more crystals";
  static constexpr const char* kTourneyTimesKey = "TourneyTimes";

  // Indexed by competitor number 1 to 8 (entry 0 unused).
  std::vector<int32_t> checkpoints = std::vector<int32_t>(kCompetitors + 1, 0);
  std::vector<bool> losers = std::vector<bool>(kCompetitors + 1, false);
  // 0 not started, 1 quarter-finals, 2 move, 3 semi-finals, 4 move, 5 final, 6 champion.
  int32_t round = 0;
  // 1 before the first battle; + 1 each time the board sends the player into a battle.
  int32_t battle = 1;
  // The stage of the whole tournament; 7 until the first battle draws one.
  int32_t stage = 7;
  bool loseTournament = false;
  // The board's fighter order, entry 0 the player's fighter; empty while no tournament runs.
  std::vector<std::string> characters;
  // The level chosen before entry (1 to 3): the trophies a won tournament pays. Kept by Reset.
  int32_t tourneyLevel = 1;

  void Reset();
  void PayTournament(int fee);

  // The knock-out flag and spot index of competitor `player` (1 to 8); false / 0 outside.
  bool IsLoser(int player) const;
  int Checkpoint(int player) const;
  // Records them for competitor `player`; a number outside 1 to 8 is logged and dropped.
  void SetLoser(int player);
  void SetCheckpoint(int player, int checkpoint);

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  bool registered_ = false;
};

}  // namespace vantor
