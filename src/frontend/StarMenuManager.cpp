/*
 * Runs the start menu: it clears online and tournament state, then leads to the other scenes.
 * Single player and survival share one helper that fades to the how-to-play scene and sets the
 * mode. Online play starts a connection with two follow-ups: the connected event, which fades to
 * the lobby, and a timed check, which gives the buttons back when there is still no connection.
 * Entering a tournament hands the fee to TournamentController and locks itself once that took
 * effect.
 */
#include "frontend/StarMenuManager.h"

#include "attacks/IncreaseSize.h"
#include "attacks/RotateSelf.h"
#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "core/TournamentController.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SharingManager.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {

void Notice(const std::string& text, float seconds, const char* type) {
  if (Notifications* notices = Notifications::i.get()) notices->Log(text, seconds, type);
}

void FadeTo(int scene) {
  if (LevelChanger* changer = LevelChanger::i.get())
    changer->FadeToLevel(scene);
  else
    engine::Log::Error("Start menu: no scene changer for scene " + std::to_string(scene));
}

void SetMode(GameMode mode) {
  if (SystemManager* state = SystemManager::i.get()) state->ChangePlayingMode(static_cast<int>(mode));
}

// Shows a panel. One that is still on screen because it is closing grows back instead.
void ShowPanel(const engine::Ref<engine::Object>& panel) {
  if (!panel) return;
  if (panel->activeSelf()) {
    // An active panel is either open or still shrinking, and Increase serves both; one without a
    // scaler is left as it is.
    if (auto* scaler = panel->GetComponent<IncreaseSize>()) scaler->Increase(0.f);
    return;
  }
  panel->SetActive(true);
}

void ClosePanel(const engine::Ref<engine::Object>& panel) {
  if (!panel) return;
  // With a scaler the panel can stay active while it shrinks, which is why ShowPanel looks at
  // `activeSelf`; without one it disappears at once.
  if (auto* scaler = panel->GetComponent<IncreaseSize>())
    scaler->Decrease(0.f);
  else
    panel->SetActive(false);
}

}  // namespace

void StarMenuManager::OnFirstFrame() {
  // The online connection and the tournament are cleared before the mode becomes StartMenu.
  if (OnlineManager* online = OnlineManager::i.get()) online->CleanConnection();
  if (TournamentController* tournament = TournamentController::i.get()) tournament->Reset();
  SetMode(GameMode::StartMenu);
  // Written once here, so a later change of TournamentPrice does not reach the label by itself.
  if (PriceText) PriceText->text = std::to_string(TournamentPrice);
  if (OnlineManager* online = OnlineManager::i.get()) online->spectatorCode.clear();

  // Without this listener a successful connection would not lead on to the lobby.
  OnlineManager::ConnectedToMaster().AddListener(*this, [this] { OnConnectedToMaster(); });
}

void StarMenuManager::OnConnectedToMaster() { FadeTo(SceneIndex(Scene::Lobby)); }

void StarMenuManager::ShowVersion() {
  if (!version) return;
  version->SetEnabled(true);
  version->text = "Version " + engine::Application::version();
}

void StarMenuManager::ShowMultiplayerUI(bool show) {
  if (multiplayer_UI) multiplayer_UI->SetActive(show);
  if (base_UI) base_UI->SetActive(!show);
}

void StarMenuManager::TourneyAlert() {
  ShowPanel(tourneyAlert);
  ShowPanel(points);
}

void StarMenuManager::CloseTourneyAlert() {
  ClosePanel(tourneyAlert);
  ClosePanel(points);
}

void StarMenuManager::EnterTournament() {
  // Set after a payment that took effect, so a second press does not pay again.
  if (tournamentPaid_) return;
  if (LoadingScreen::i && LoadingScreen::i->loading) return;  // already leaving the menu
  TournamentController* tournament = TournamentController::i.get();
  SystemManager* state = SystemManager::i.get();
  if (!tournament || !state) {
    engine::Log::Error("EnterTournament: no tournament state");
    return;
  }
  // Zero is allowed; the check keeps a negative fee from reaching PayTournament.
  if (TournamentPrice < 0) {
    engine::Log::Warning("EnterTournament: the entry fee " + std::to_string(TournamentPrice) + " is negative; refused");
    return;
  }
  const float before = state->qvPlayer.crystals;
  tournament->PayTournament(TournamentPrice);
  // Success is read from the effects of PayTournament: tournament mode, or a changed balance, say
  // 120 crystals before and 20 after. The mode test also covers a fee of 0, which need not move
  // the balance. With neither, the flag stays false and the player can try again.
  tournamentPaid_ = state->mode == GameMode::Tournament || state->qvPlayer.crystals != before;
}

void StarMenuManager::PlayBurrowix() {
  engine::Application::OpenURL(OutsideLinks::Get(OutsideLinks::kOtherGameKey, OutsideLinks::kOtherGame));
}

void StarMenuManager::GoToScene(int scene) { FadeTo(scene); }

void StarMenuManager::StartMode(int mode) {
  FadeTo(SceneIndex(Scene::HowToPlay));
  SetMode(static_cast<GameMode>(mode));
  if (Notifications* notices = Notifications::i.get()) notices->Remove();
}

void StarMenuManager::SinglePlayerMode() { StartMode(static_cast<int>(GameMode::SinglePlayer)); }

void StarMenuManager::SurvivalMode() { StartMode(static_cast<int>(GameMode::Survival)); }

void StarMenuManager::Online2Players() {
  // An outdated game is turned away before the buttons are blocked, so the menu stays usable.
  if (SystemManager::i && SystemManager::i->newUpdate) {
    Notice("You must update game before playing online", 8.f, "alert");
    return;
  }
  if (blockButtons) blockButtons->SetActive(true);
  if (isoLogo) isoLogo->StartRotation();
  Connect();
}

void StarMenuManager::Connect() {
  OnlineManager::ConnectUsingSettings();
  Notice("Connecting with server... Please wait", 20.f, "info");
  // The method is named by a string, so renaming CheckConnection means changing this string and
  // its reflection entry too.
  Invoke("CheckConnection", kConnectCheckSeconds);
}

void StarMenuManager::CheckConnection() {
  // When connected, the buttons stay blocked because OnConnectedToMaster handles the move to the
  // lobby.
  if (mp::Active().IsConnected()) return;
  Notice("Check internet connection!", 5.f, "alert");
  // Undoes the block from Online2Players so the player can try again.
  if (blockButtons) blockButtons->SetActive(false);
}

void StarMenuManager::GoToLocalMultiplayer() { FadeTo(SceneIndex(Scene::Lan)); }

ENGINE_REFLECT(StarMenuManager) {
  Field("tourneyAlert", &StarMenuManager::tourneyAlert);
  Field("points", &StarMenuManager::points);
  Field("missingCharacters", &StarMenuManager::missingCharacters);
  Field("version", &StarMenuManager::version);
  Field("TournamentPrice", &StarMenuManager::TournamentPrice);
  Field("PriceText", &StarMenuManager::PriceText);
  Field("blockButtons", &StarMenuManager::blockButtons);
  Field("isoLogo", &StarMenuManager::isoLogo);
  Field("base_UI", &StarMenuManager::base_UI);
  Field("multiplayer_UI", &StarMenuManager::multiplayer_UI);
  Method("OnConnectedToMaster", &StarMenuManager::OnConnectedToMaster);
  Method("ShowVersion", &StarMenuManager::ShowVersion);
  Method("ShowMultiplayerUI", &StarMenuManager::ShowMultiplayerUI);
  Method("TourneyAlert", &StarMenuManager::TourneyAlert);
  Method("CloseTourneyAlert", &StarMenuManager::CloseTourneyAlert);
  Method("EnterTournament", &StarMenuManager::EnterTournament);
  Method("PlayBurrowix", &StarMenuManager::PlayBurrowix);
  Method("GoToScene", &StarMenuManager::GoToScene);
  Method("SinglePlayerMode", &StarMenuManager::SinglePlayerMode);
  Method("SurvivalMode", &StarMenuManager::SurvivalMode);
  Method("Online2Players", &StarMenuManager::Online2Players);
  Method("Connect", &StarMenuManager::Connect);
  Method("CheckConnection", &StarMenuManager::CheckConnection);
  Method("GoToLocalMultiplayer", &StarMenuManager::GoToLocalMultiplayer);
}

}  // namespace vantor
