/*
 * Runs the rematch handshake of the online finish menu and the ways out of a battle. One remote
 * call, "OpponentReadyRematch", serves both as the offer and as the answer, and the receiver's
 * invitationSent flag tells which one it is. Restarts go through the GameController and scene
 * changes through the LevelChanger, and both are skipped when no instance exists. The two
 * connection components are independent of the menu: one reacts to a lost connection, the other
 * ends it on request.
 */
#include "online/FinishMenu.h"

#include "core/GameController.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/ScoreController.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/RateGame.h"
#include "online/BattleUIManager.h"
#include "online/OnlineChat.h"
#include "online/OnlineManager.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

namespace {

void SetShown(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

void Restart() {
  if (GameController::i) GameController::i->OnlineRestart();
}

}  // namespace

// --- FinishMenu -----------------------------------------------------------------------------------

void FinishMenu::SendInvitation() {
  services::mp::Active().Send(*this, services::mp::Target::Others, "OpponentReadyRematch");
  SetShown(playAgain_btn, false);
  SetShown(wait_btn, true);
  // From here on an incoming "OpponentReadyRematch" counts as the answer. Without the flag this
  // client would show the other fighter's acceptance as a new offer.
  invitationSent = true;
  engine::Log::Info("online: rematch invitation sent");
}

void FinishMenu::Rematch() {
  engine::Log::Info("online: rematch accepted");
  Restart();
  // The same call as the invitation; the inviter's flag is set, so its handler takes the agreed
  // branch and restarts.
  services::mp::Active().Send(*this, services::mp::Target::Others, "OpponentReadyRematch");
}

void FinishMenu::reboot() {
  const int rate = engine::Settings::GetInt(RateGame::kSettingKey, 0);
  // With a count of 5 the battle restarts; with 6 the rating popup opens and nothing restarts
  // here. kRateNever lies above the limit, so it needs its own test to keep restarting.
  if (rate < 6 || rate == ScoreController::kRateNever) {
    if (GameController::i) GameController::i->Restart();
  } else if (GameController::i && GameController::i->uiManager) {
    GameController::i->uiManager->OpenRatePopup();
  }
}

void FinishMenu::exitGame() { engine::Application::Quit(); }

void FinishMenu::OpenChat() {
  if (chat) chat->OpenChat();
}

void FinishMenu::ArePlayersInSelectionScene() {
  // Only the first player in the room's list is checked; an empty place or a missing OnlineManager
  // means no restart.
  auto first = services::mp::Active().PlayerAt(0);
  if (first && OnlineManager::i &&
      OnlineManager::i->GetPlayerPropAsInt(*first, "Scene") == SceneIndex(Scene::Selection))
    Restart();
}

void FinishMenu::OpponentReadyRematch() {
  if (invitationSent) {
    // This fighter invited first and the other one accepted.
    engine::Log::Info("online: rematch agreed");
    Restart();
    // Cleared so that a call after the next battle is read as a fresh offer.
    invitationSent = false;
    // This reaches the other fighter as well, whose SpectatorLoading returns at once because it is
    // not a spectator.
    services::mp::Active().Send(*this, services::mp::Target::Others, "SpectatorLoading");
    return;
  }
  // Spectators get the offer too, since it goes to all others, but they must not see the rematch
  // button.
  if (services::mp::Active().IsSpectator()) return;
  // Both other buttons are hidden, which leaves accepting as the only choice and stops this
  // fighter from sending an invitation of its own.
  SetShown(wait_btn, false);
  SetShown(playAgain_btn, false);
  SetShown(rematch_btn, true);
  engine::Log::Info("online: rematch offered");
}

void FinishMenu::SpectatorLoading() {
  if (!services::mp::Active().IsSpectator()) return;
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::Spectator));
}

// --- OnPlayerDisconnect, Disconnet ----------------------------------------------------------------

void OnPlayerDisconnect::OnCreated() {
  // Without a service object there is nothing to listen to, so this component then never reacts.
  services::mp::ServiceClient* service = services::mp::Active().Service();
  if (!service) return;
  service->disconnected.AddListener(*this, [this](services::mp::DisconnectCause cause, const std::string&) {
    // The listener stays registered while the component is disabled, so the state is checked when
    // the event arrives.
    if (!isActiveAndEnabled()) return;
    engine::Log::Info("online: disconnected, cause " + std::string(services::mp::DisconnectCauseName(cause)));
    // Without a connection the call would reach nobody: it runs here only.
    engine::Log::Info("online: PlayerDisconnected run here, not sent");
    PlayerDisconnected();
  });
}

void OnPlayerDisconnect::PlayerDisconnected() {
  engine::Log::Info("online: notice Player has disconnected");
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
  if (Notifications::i) Notifications::i->Log("Player has disconnected", kNoticeSeconds, "error");
}

void Disconnet::DisconnectOtherPlayer() {
  services::mp::Client& client = services::mp::Active();
  // The room is left first because leaving needs the connection that the next step closes. The
  // checks are separate, so a client that is connected but in no room still disconnects.
  if (client.InRoom()) client.LeaveRoom(false);
  if (client.IsConnected()) client.Disconnect();
}

ENGINE_REFLECT(FinishMenu) {
  Field("playAgain_btn", &FinishMenu::playAgain_btn);
  Field("wait_btn", &FinishMenu::wait_btn);
  Field("rematch_btn", &FinishMenu::rematch_btn);
  Field("invitationSent", &FinishMenu::invitationSent);
  Field("iconChat", &FinishMenu::iconChat);
  Field("chat", &FinishMenu::chat);
  Field("SpectatorReady", &FinishMenu::SpectatorReady);
  Method("SendInvitation", &FinishMenu::SendInvitation);
  Method("Rematch", &FinishMenu::Rematch);
  Method("reboot", &FinishMenu::reboot);
  Method("exitGame", &FinishMenu::exitGame);
  Method("OpenChat", &FinishMenu::OpenChat);
  Method("ArePlayersInSelectionScene", &FinishMenu::ArePlayersInSelectionScene);
  // These two names must match the strings passed to Send above. The other entries are plain
  // methods, reached locally.
  RemoteMethod("OpponentReadyRematch", &FinishMenu::OpponentReadyRematch);
  RemoteMethod("SpectatorLoading", &FinishMenu::SpectatorLoading);
}

ENGINE_REFLECT(OnPlayerDisconnect) { Method("PlayerDisconnected", &OnPlayerDisconnect::PlayerDisconnected); }

// Reached from the battle's controls only: a peer must not be able to make this client leave.
ENGINE_REFLECT(Disconnet) { Method("DisconnectOtherPlayer", &Disconnet::DisconnectOtherPlayer); }

}  // namespace vantor
