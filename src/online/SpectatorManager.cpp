/*
 * Brings a watching client into a battle through a chain of service events instead of one call.
 * OnCreated hooks the events; OnFirstFrame then follows the code held in OnlineManager or starts
 * polling. A join lands in OnJoined, which fades to the battle or polls player 1's scene; a poll
 * that finds the battle running stores the room name and leaves, and the next ready event lets
 * OnReady join again. The pending code and `room` tell OnReady what to do, so both are settled
 * before the service call that leads to the event.
 */
#include "online/SpectatorManager.h"

#include "core/GameController.h"
#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "core/Utilities.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "online/OnlineManager.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

namespace {

services::mp::ServiceClient* Service() { return services::mp::Active().Service(); }

constexpr const char* kFailed = "Failed to connect";

}  // namespace

// --- SpectatorManager -----------------------------------------------------------------------------

void SpectatorManager::OnCreated() {
  services::mp::ServiceClient* service = Service();
  if (!service) return;
  // The listeners outlive a disabled state of this component, so each one checks
  // isActiveAndEnabled before it acts.
  service->readyForMatchmaking.AddListener(*this, [this] {
    if (isActiveAndEnabled()) OnReady();
  });
  service->joinRoomFailed.AddListener(*this, [this](int32_t, const std::string& message) {
    if (!isActiveAndEnabled()) return;
    engine::Log::Info("online: spectator join failed: " + message);
    ShowStatus(kFailed);
  });
  service->joinedRoom.AddListener(*this, [this] {
    if (isActiveAndEnabled()) OnJoined();
  });
}

void SpectatorManager::OnFirstFrame() {
  if (OnlineManager::i && !OnlineManager::i->spectatorCode.empty())
    Connect();
  else
    StartPolling();
}

void SpectatorManager::ShowStatus(const std::string& text) {
  if (msg) msg->text = text;
}

void SpectatorManager::StartPolling() {
  // OnFirstFrame and OnJoined can both get here; cancelling first keeps a second repeating poll
  // from running beside the first.
  CancelInvoke("CheckPlayersScene");
  InvokeRepeating("CheckPlayersScene", kFirstPollSeconds, kPollSeconds);
}

void SpectatorManager::Connect() {
  if (SystemManager::i) SystemManager::i->ChangePlayingMode(static_cast<int>(GameMode::Spectator));
  services::mp::ServiceClient* service = Service();
  // Without a connection the code stays in OnlineManager, and OnReady passes it to EnterCode once
  // the service reports ready.
  if (service && service->IsConnected()) {
    EnterCode();
    return;
  }
  OnlineManager::ConnectUsingSettings();
  ShowStatus("Connecting with server... Please wait");
}

void SpectatorManager::EnterCode() {
  services::mp::ServiceClient* service = Service();
  OnlineManager* online = OnlineManager::i.get();
  if (!service || !online) return;
  const std::string current = Utilities::removeSimbols(service->CurrentRegion());
  std::string code = online->spectatorCode;
  // A code without a region names a room of the current one; an empty part or a second "-"
  // names no room at all.
  if (code.find('-') == std::string::npos) code += "-" + current;
  // "4711" in region "eu" has become "4711-eu" by now: dash 4, name "4711", region "eu". "4711-"
  // fails on the empty region, "4711-eu-x" on the dash inside "eu-x".
  const size_t dash = code.find('-');
  const std::string name = code.substr(0, dash);
  const std::string region = code.substr(dash + 1);
  if (name.empty() || region.empty() || region.find('-') != std::string::npos) {
    engine::Log::Warning("online: spectator code '" + online->spectatorCode + "' names no room");
    online->spectatorCode.clear();
    ShowStatus(kFailed);
    return;
  }
  // The code is kept across the region switch: the ready event after the reconnect runs EnterCode
  // again, and then the regions match.
  if (region != current) {
    service->Disconnect();
    service->Connect(region);
    ShowStatus("Connecting to " + region + " Please wait...");
    return;
  }
  // Cleared before the join so that a later ready event falls through to `room` instead of
  // following the same code again.
  online->spectatorCode.clear();
  engine::Log::Info("code " + name + " " + (service->InRoom() ? "True" : "False") + " " +
                    (service->IsConnected() ? "True" : "False"));
  service->JoinRoom(name);
  ShowStatus("Joining Battle as Spectator...");
}

// A pending code takes precedence over the room to re-enter; with neither, the event is ignored.
void SpectatorManager::OnReady() {
  if (OnlineManager::i && !OnlineManager::i->spectatorCode.empty()) {
    EnterCode();
    return;
  }
  if (room.empty()) return;
  if (services::mp::ServiceClient* service = Service()) service->JoinRoom(room);
}

// Gives 0 when the first player slot is empty or there is no OnlineManager.
int SpectatorManager::Player1Scene() const {
  auto first = services::mp::Active().PlayerAt(0);
  return first && OnlineManager::i ? OnlineManager::i->GetPlayerPropAsInt(*first, "Scene") : 0;
}

void SpectatorManager::OnJoined() {
  const int scene = Player1Scene();
  engine::Log::Info("JOIN ROOM " + std::to_string(scene));
  if (scene == SceneIndex(Scene::Battle)) {
    // A poll during the fade would find player 1 in battle and leave the room just entered, so
    // polling stops first.
    CancelInvoke("CheckPlayersScene");
    if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::Battle));
    ShowStatus("Players ready! The battle is about to start!");
    return;
  }
  StartPolling();
}

void SpectatorManager::CheckPlayersScene() {
  engine::Log::Info("CheckPlayersScene");
  services::mp::ServiceClient* service = Service();
  // A lost connection ends the wait: no further poll runs and the client goes back to the start
  // menu.
  if (!service || !service->IsConnected()) {
    CancelInvoke("CheckPlayersScene");
    if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
    return;
  }
  ShowStatus("Waiting for players to choose their characters...");
  const int scene = Player1Scene();
  engine::Log::Info("Player 1 scene " + std::to_string(scene));
  if (scene != SceneIndex(Scene::Battle)) return;
  // Player 1 on its way back to selection after a battle still shows the battle's scene.
  auto first = services::mp::Active().PlayerAt(0);
  if (first && services::mp::Active().PlayerProperty(*first, "Loading") && OnlineManager::i &&
      OnlineManager::i->GetPlayerPropAsInt(*first, "Loading") == 1)
    return;
  if (!service->InRoom()) return;
  // The name has to be read while still in the room; OnReady needs it for the second join.
  room = service->RoomName();
  CancelInvoke("CheckPlayersScene");
  engine::Log::Info("leave room");
  service->LeaveRoom();
}

// --- ShowInSpectator, RemoveAsSpectator -----------------------------------------------------------

void ShowInSpectator::OnFirstFrame() {
  object().SetActive(GameController::OnlineBattle() && services::mp::Active().IsSpectator());
}

void RemoveAsSpectator::OnFirstFrame() {
  if (services::mp::Active().IsConnected() && services::mp::Active().IsSpectator()) Invoke("DisableObject", delay);
}

void RemoveAsSpectator::DisableObject() { object().SetActive(false); }

ENGINE_REFLECT(SpectatorManager) {
  Field("room", &SpectatorManager::room);
  Field("ready", &SpectatorManager::ready);
  Field("msg", &SpectatorManager::msg);
  // CheckPlayersScene, like DisableObject below, is also named as a string in the Invoke calls, so
  // a rename has to cover both places.
  Method("Connect", &SpectatorManager::Connect);
  Method("EnterCode", &SpectatorManager::EnterCode);
  Method("CheckPlayersScene", &SpectatorManager::CheckPlayersScene);
}

ENGINE_REFLECT(ShowInSpectator) {}

ENGINE_REFLECT(RemoveAsSpectator) {
  Field("delay", &RemoveAsSpectator::delay);
  Method("DisableObject", &RemoveAsSpectator::DisableObject);
}

}  // namespace vantor
