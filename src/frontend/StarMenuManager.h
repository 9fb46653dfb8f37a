#pragma once
// The start menu (scene 1): the scene every mode returns to. On its first frame it ends what a
// previous mode left behind (an online connection, a running tournament), sets the StartMenu
// mode and shows the tournament's entry fee; its controls lead to single player and survival
// (through the how-to-play scene, shown once a run), the tournament (paid in crystals), online
// play (after connecting to the multiplayer service), LAN play and the other screens.
//
// A tournament entry is paid once per visit: a second press, or a press while a scene change is
// already under way, is ignored, so the fee is never taken twice and never taken for a change
// that leads elsewhere.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class RotateSelf;

class StarMenuManager : public engine::Component {
 public:
  static constexpr float kConnectCheckSeconds = 10.f;

  engine::Ref<engine::Object> tourneyAlert;
  engine::Ref<engine::Object> points;
  bool missingCharacters = false;
  engine::Ref<engine::ui::Text> version;
  int TournamentPrice = 0;
  engine::Ref<engine::ui::Text> PriceText;
  engine::Ref<engine::Object> blockButtons;
  engine::Ref<RotateSelf> isoLogo;
  engine::Ref<engine::Object> base_UI;
  engine::Ref<engine::Object> multiplayer_UI;

  // The multiplayer client reached the service's master server: on to the online lobby.
  void OnConnectedToMaster();
  void ShowVersion();
  // Exactly one of the two panels is visible: the multiplayer one when `show`.
  void ShowMultiplayerUI(bool show);
  void TourneyAlert();
  void CloseTourneyAlert();
  void EnterTournament();
  // Opens the store page of the maker's other game.
  void PlayBurrowix();
  void GoToScene(int scene);
  void SinglePlayerMode();
  void SurvivalMode();
  void Online2Players();
  void Connect();
  void CheckConnection();
  void GoToLocalMultiplayer();

  void OnFirstFrame() override;

 private:
  void StartMode(int mode);

  bool tournamentPaid_ = false;
};

}  // namespace vantor
