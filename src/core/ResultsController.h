#pragma once
// The results panel of a battle against the computer (single player, survival, tournament),
// opened by the end of the battle (ScoreController.finishMenu). It slides in (the flag "In" on
// the panel's state machine), works out the crystal reward and the rank and pays the reward
// into the wallet (CrystalsNotification.WinCrystals), which writes the record file.
//
// Reward: survival 2 per defeated fighter; otherwise playerPoints - enemyPoints + 3 (6 for a 3:0
// win, 3 for equal points, 0 for a 0:3 loss; never below 0). A practice battle (the CPU was
// switched off) pays 0 and counts as lost; otherwise a base of 2 or less counts as lost. The rank
// letter comes from the base: 0 "F" ("-" in practice, with a notice), 1 "E" ... 6 "S"; survival
// shows the number of defeated fighters and pays 20 extra crystals above 10 of them. In single
// player the reward is then multiplied by the CPU level ("CpuMode" 1: 1.5, 2: 2.0, 3: 2.5,
// 4: 3.0; others none), rounded up. In a tournament equal points are decided by the life
// crystals left; equal crystals make the battle a draw that is replayed.
//
// The panel works once per battle: a second InitResults is ignored.
//
// Static `resultsController`: set when the panel is created, cleared when it is destroyed.
#include <functional>
#include <optional>
#include <string>

#include "core/GameMode.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class ResultsController : public engine::Component {
 public:
  static engine::InstanceHandle<ResultsController> resultsController;

  static constexpr float kNoticeSeconds = 10.f;
  static constexpr float kSurvivalBonusAbove = 20.f;  // reward above this: more than 10 defeated
  static constexpr float kSurvivalBonus = 20.f;
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr const char* kSurvivalBonusNotice =
      "Congrats your score is over 10!   You got 20 extra Crystals";
  static constexpr const char* kPracticeNotice = "Crystals disabled - Cpu was disabled during the battle";

  // What the results are worked out from.
  struct Input {
    GameMode mode = GameMode::SinglePlayer;
    int playerPoints = 0;
    int enemyPoints = 0;
    bool practice = false;
    int playerCrystals = 0;  // life crystals left, the player's side
    int cpuCrystals = 0;     // and the computer's
    int cpuMode = 0;         // the stored "CpuMode"
  };
  // What they come to.
  struct Outcome {
    float base = 0.f;
    float reward = 0.f;      // paid into the wallet
    float bonus = 0.f;       // survival's extra crystals, paid before the reward
    bool lost = false;
    std::optional<bool> loseTournament;  // tournament only
    bool replay = false;     // tournament draw: the battle is played again
    std::optional<std::string> rank;     // the rank text to show (none: left as it is)
    std::optional<std::string> view;     // the crystals text to show
    std::string notice;      // a notice to show (empty: none)
    std::string noticeType;
  };
  static Outcome Compute(const Input& input);
  // Rank letter of a base reward 0..6; none for other values.
  static std::optional<std::string> RankLetter(float base);
  // The CPU-level multiplier for "CpuMode" (1 when none applies).
  static float CpuMultiplier(int cpuMode);

  // Where a tournament learns whether the player is out (installed by the tournament state).
  static std::function<void(bool lose)>& TournamentResult();

  // --- fields ---
  engine::Ref<engine::ui::Text> rank;
  engine::Ref<engine::ui::Text> crystalsView;
  float crystalsReward = 0.f;
  engine::Ref<engine::StateMachine> anim;  // the panel's; "In" slides it in
  engine::Ref<engine::Object> panel;       // what slides in (scaled from 0 to 1)
  // Raised once per battle, when the results are worked out and the reward is paid.
  engine::Event<> onResults;

  // The results of this battle, once worked out.
  const std::optional<Outcome>& outcome() const { return outcome_; }

  void InitResults();
  void CalculateCrystalReward();
  void CalculateRank();
  // Animation event of the panel's slide-in state.
  void SlideIn();
  // The panel's buttons: on to the next scene at once (what the end-of-battle clock does when it
  // runs out), or back to the start menu.
  void Continue();
  void MainMenu();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Input ReadInput() const;
  std::optional<Outcome> outcome_;
  bool initialised_ = false;
};

}  // namespace vantor
