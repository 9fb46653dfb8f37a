#pragma once
// The tournament board (scene 6): the eight competitors' markers, the round banners, the sun,
// the stars, the zoom and the end menu. Each visit between the tournament's battles it restores
// the markers from the tournament state, decides the pairings of the battle just played (the
// player's by the battle's result, the others by a coin flip), moves the winners on, shows the
// next banner, zooms onto the player's next pairing and sends the player into that battle. A won
// final ends with the sun turning and the stars paying the trophies; a lost battle with the menu.
//
// Rounds (kept in the tournament state): 0 not started, 1 quarter-finals, 2 move, 3 semi-finals,
// 4 move, 5 final, 6 champion. Every delay is a call delayed by method name, in game time.
//
// A pair is decided once per visit: a link that would decide a pair a second time (both spots of a
// pairing linked to each other, or a pair with a competitor already out) is refused and logged,
// and a pairing with the player is always decided by the battle's result. One visit sends the
// player into one battle at most.
//
// The first instance registers as `i` when created; a later one logs and removes itself.
#include <cstdint>
#include <vector>

#include "core/PlayerCheckpointsProgress.h"
#include "core/ZoomCanvas.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"

namespace vantor {

class CharactersTournament;

class TournamentManager : public engine::Component {
 public:
  static engine::InstanceHandle<TournamentManager> i;

  static constexpr int kPlayer = 1;          // the player's competitor number
  static constexpr int kChampionRound = 6;
  static constexpr int kRandomStage = 7;
  static constexpr int kPlayAgainFee = 50;
  static constexpr float kSunSpeed = 0.2f;
  static constexpr float kSunSpeedStars = 0.5f;

  std::vector<engine::Ref<PlayerCheckpointsProgress>> players;
  int32_t round = 0;
  std::vector<engine::Ref<engine::Object>> roundVS;
  engine::Ref<engine::Object> sun;
  engine::Ref<CharactersTournament> charactersTournament;
  engine::Ref<ZoomCanvas> zoomCanvas;
  engine::Ref<engine::AudioSource> music;
  engine::Ref<engine::AudioSource> finalMusic;
  engine::Ref<engine::AudioSource> winnerMusic;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::Object> stars;
  engine::Ref<engine::Object> menu;
  engine::Ref<engine::Object> alert;

  void StartMusic();
  void SetCheckpoints();
  void SetPositions();
  void SetOpponents();
  void SetLosers();
  void ShowVS();
  void RemoveVS();
  void NextRound();
  void Continue();
  engine::Routine NextTurn();
  void ActivateVS();
  void StartBattle();
  void Zoom();
  void GoToBattle();
  void RotateSun();
  void ShowStars();
  void showMenu();

  // Buttons.
  void PlayAgain();
  void QuitAlert();
  void CancelAlert();
  void DisableCanvas();
  void EnableCanvas();
  void DelayStart();
  void NextCheckpoint();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  bool Lost() const;
  PlayerCheckpointsProgress* PlayerMarker() const;
  void ShowBanner(int index);
  void Decide(PlayerCheckpointsProgress& a, PlayerCheckpointsProgress& b);
  void SetSunSpeed(float z);

  bool registered_ = false;
  bool battleStarted_ = false;
};

}  // namespace vantor
