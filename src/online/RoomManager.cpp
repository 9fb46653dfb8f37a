/*
 * Runs the online lobby, from its buttons to the change of scene. RoomManager turns a button into
 * a service request and returns at once; the answer arrives later at a listener that VantorRoom
 * registered, which updates the labels, retries or fades to the next scene. The two share state:
 * privateCreation tells VantorRoom what kind of room is pending, and regionChanged makes it repeat
 * a code join after a reconnect. RegionsDropdown reconnects through SwitchToRegion, and PingVantor
 * shows the ping and applies time scales sent over the network.
 */
#include "online/RoomManager.h"

#include <cmath>

#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "core/TournamentController.h"
#include "core/TransladeController.h"
#include "core/Utilities.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CloudController.h"
#include "frontend/SharingManager.h"
#include "online/OnlineManager.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

namespace {

// Null when the active client has no service, so callers test the result before using it.
services::mp::ServiceClient* Service() { return services::mp::Active().Service(); }

// Lobby notices go to the log too: the harnesses of multi-process runs read them there.
void Toast(const std::string& text, float seconds, const std::string& type) {
  engine::Log::Info("Lobby notice: " + text);
  if (Notifications::i) Notifications::i->Log(text, seconds, type);
}

// Scene references may be unset; this and SetText skip an empty one, so the callers need no test
// of their own.
void Show(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

services::mp::RoomOptions Options(bool visible) {
  services::mp::RoomOptions options;
  options.visible = visible;
  options.open = true;
  // Leaves places beyond the two players: up to 62 more members can enter, and OnJoined offers
  // them spectating.
  options.maxPlayers = 64;
  return options;
}

void FadeTo(Scene scene) {
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(scene));
}

std::string WaitingText() {
  if (TransladeController* texts = TransladeController::i.get())
    return texts->translation.ChooseCharacter_Text_WaitingForOtherPlayer;
  return "Waiting For Another Player";
}

}  // namespace

// Nothing here checks whether the name is in use; after a failed creation, RetryCreation draws
// another.
std::string RandomRoomName() { return std::to_string(engine::Random::Range(1000, 9999)); }

std::string CurrentRegionCode() {
  services::mp::ServiceClient* service = Service();
  return service ? Utilities::removeSimbols(service->CurrentRegion()) : std::string();
}

std::optional<std::string> SwitchToRegion(const std::vector<std::string>& regions, int index) {
  // Index 0 is refused along with negative ones. With three entries, 1 and 2 are accepted and 3 is
  // past the end.
  if (index <= 0 || index >= static_cast<int>(regions.size())) return std::nullopt;
  const std::string& region = regions[static_cast<size_t>(index)];
  // The old connection is closed before the new one is opened. The region is returned even without
  // a service, so a result does not prove that a connection was started.
  if (services::mp::ServiceClient* service = Service()) {
    service->Disconnect();
    service->Connect(region);
  }
  return region;
}

// --- RoomManager ----------------------------------------------------------------------------------

void RoomManager::OnFirstFrame() {
  if (TournamentController::i) TournamentController::i->Reset();
  if (SystemManager::i) SystemManager::i->ChangePlayingMode(static_cast<int>(GameMode::Lobby));
  // Joins only if the connection already stands; otherwise VantorRoom::OnReady joins a lobby once
  // the service reports that it is ready.
  if (services::mp::ServiceClient* service = Service(); service && service->IsConnected()) service->JoinLobby();
}

void RoomManager::QuickMatch() {
  // The buttons are hidden before the request goes out, so a second match cannot be started from
  // them while the answer is pending. ResetUI brings them back.
  Show(join, false);
  Show(share, false);
  Show(createPrivateBtn, false);
  Show(quickPlayBtn, false);
  services::mp::ServiceClient* service = Service();
  if (service && OnlineManager::i) {
    for (const services::mp::RoomInfo& room : OnlineManager::i->rooms) {
      // Exactly one player means somebody is waiting for an opponent. An empty room has nobody to
      // play, and one with two or more already has its pair.
      if (room.players != 1) continue;
      engine::Log::Info("Quick match: joining room " + room.name);
      service->JoinRoom(room.name);
      return;
    }
  }
  // Reached when no listed room fits, and also when there is no service or no room list.
  if (vantorRoom) vantorRoom->CreateRoom();
}

void RoomManager::CreatePrivate() {
  const std::string name = RandomRoomName();
  if (services::mp::ServiceClient* service = Service()) service->CreateRoom(name, Options(false));
  Show(join, false);
  Show(createPrivateBtn, false);
  Show(quickPlayBtn, false);
  SetText(connectionText, "Loading...");
  // Room 4711 in region eu gives "4711-eu", the form that JoinRoom takes apart. On a retry this
  // method runs again, so the label is overwritten with the new name's code.
  const std::string online = name + "-" + CurrentRegionCode();
  SetText(code, online);
  engine::Log::Info("online: private code " + online);
  // Stays set until the room is joined or the retries run out. Meanwhile it makes RetryCreation
  // come back here, and it lets OnJoined show the share button.
  privateCreation = true;
}

void RoomManager::JoinRoom() {
  std::string typed = inputCode ? inputCode->text() : std::string();
  if (typed.empty()) {
    Toast("You must enter a code to join a private match", 7.f, "alert");
    return;
  }
  const std::string region = CurrentRegionCode();
  // A bare room name means the current region: in eu, "4711" becomes "4711-eu". Offline the region
  // is empty, so it becomes "4711-" and the check below turns it away.
  if (typed.find('-') == std::string::npos) typed += "-" + region;
  // A code is a room name and a region, both present: anything else names no room.
  const size_t dash = typed.find('-');
  const std::string room = typed.substr(0, dash);
  const std::string codeRegion = typed.substr(dash + 1);
  // "-eu" has no room, "4711-" has no region and "4711-eu-x" has a second dash; all three are
  // refused before the service is asked.
  if (room.empty() || codeRegion.empty() || codeRegion.find('-') != std::string::npos) {
    Toast("The code you entered may not be correct or may no longer be valid", 7.f, "alert");
    SetText(connectionText, "Failed to connect");
    return;
  }
  services::mp::ServiceClient* service = Service();
  if (!service) return;
  // The room cannot be joined until the new connection stands, so this call ends after the
  // reconnect. regionChanged makes OnReady schedule DelayJoinRoom, which runs JoinRoom again. The
  // code is then read afresh from the input field, so it has to be still there.
  if (codeRegion != region) {
    service->Disconnect();
    service->Connect(codeRegion);
    SetText(connectionText, "Connecting to " + codeRegion + " Please wait...");
    if (vantorRoom) vantorRoom->regionChanged = true;
    Toast("Changing server...", 20.f, "info");
    return;
  }
  SetText(connectionText, "Joining Game...");
  service->JoinRoom(room);
}

void RoomManager::ShareCode() {
  // The share component is looked for on this same object, and the text shared is whatever the
  // code label shows, so CreatePrivate has to have filled it.
  auto* sharing = GetComponent<SharingManager>();
  if (!sharing || !code) {
    engine::Log::Warning("RoomManager: no share sheet or code label in this scene");
    return;
  }
  sharing->ShareText(code->text, OutsideLinks::Get(OutsideLinks::kShareCodeSubjectKey, OutsideLinks::kShareCodeSubject));
}

void RoomManager::PlayWithFriends() {
  if (CloudController::i && CloudController::i->IsConnected()) {
    FadeTo(Scene::Friends);
    return;
  }
  Toast("You must be logged in. You can log in on the start menu.", 5.f, "info");
}

void RoomManager::ActivateQuickAndCreatePriv() {
  Show(createPrivateBtn, true);
  Show(quickPlayBtn, true);
}

void RoomManager::ResetUI() {
  Show(join, true);
  // The share button stays hidden here because it belongs to a joined private room; OnJoined shows
  // it.
  Show(share, false);
  Show(createPrivateBtn, true);
  Show(quickPlayBtn, true);
}

// --- VantorRoom -----------------------------------------------------------------------------------

void VantorRoom::OnCreated() {
  Toast("Connection successful  - Server " + (Service() ? Service()->CurrentRegion() : std::string()), 5.f, "info");
  services::mp::ServiceClient* service = Service();
  // Guards against registering twice, which would handle each notification twice, with two retries
  // for one failure. Without a service the flag stays false, so a later call could still register.
  if (!service || listening_) return;
  listening_ = true;
  service->readyForMatchmaking.AddListener(*this, [this] { OnReady(); });
  service->createRoomFailed.AddListener(*this, [this](int32_t, const std::string&) { OnCreateFailed(); });
  service->joinRandomFailed.AddListener(*this, [this](int32_t, const std::string&) {
    Toast("There are no matches available, creating a new match..", 7.f, "warn");
    CreateRoom();
  });
  service->joinRoomFailed.AddListener(*this, [this](int32_t, const std::string& message) { OnJoinFailed(message); });
  service->joinedRoom.AddListener(*this, [this] { OnJoined(); });
  service->playerEntered.AddListener(*this, [this](const services::mp::PlayerInfo&) { OnPlayerEntered(); });
}

void VantorRoom::OnEnabled() { ShowRegion(); }

// Offline the region code is empty and the label reads "Server - " with nothing after it.
void VantorRoom::ShowRegion() { SetText(regionText, "Server - " + CurrentRegionCode()); }

void VantorRoom::CreateRoom() {
  if (services::mp::ServiceClient* service = Service()) service->CreateRoom(RandomRoomName(), Options(true));
  Toast("There are no matches available, creating a new match..", 4.f, "info");
}

// Runs when the service is ready for matchmaking, both for a first connection and after a region
// switch. It enters the lobby and resets the buttons before it deals with a code join left over
// from the switch.
void VantorRoom::OnReady() {
  services::mp::ServiceClient* service = Service();
  if (!service) return;
  service->JoinLobby("customLobby");
  Toast("Connection successful  - Server " + service->CurrentRegion(), 5.f, "info");
  ShowRegion();
  SetText(connectionText, "Connection successful");
  if (roomManager) roomManager->ResetUI();
  // Invoke is given the method by name, so this text has to match the entry in VantorRoom's
  // reflection block; the same holds for "RetryCreation".
  if (regionChanged) Invoke("DelayJoinRoom", kRejoinDelaySeconds);
}

void VantorRoom::DelayJoinRoom() {
  // Cleared before the join, because JoinRoom sets it again if the code still names another
  // region. Clearing it afterwards would wipe out that new request.
  regionChanged = false;
  if (roomManager) roomManager->JoinRoom();
}

void VantorRoom::OnCreateFailed() {
  const bool isPrivate = roomManager && roomManager->privateCreation;
  // A server at its room limit would answer every try: the tries are bounded and spaced.
  if (++createFailures_ > kCreateRetries) {
    engine::Log::Warning("online: room creation failed " + std::to_string(createFailures_) + " times; giving up");
    SetText(connectionText, "Failed to connect");
    createFailures_ = 0;
    if (roomManager) {
      // Without this, a failure of a later quick match would be retried as a private room.
      roomManager->privateCreation = false;
      roomManager->ResetUI();
    }
    return;
  }
  Toast(isPrivate ? "Try to create a private match but fail, trying again..."
                  : "Try to create match but fail, trying again...",
        6.f, "alert");
  Invoke("RetryCreation", kCreateRetrySeconds);
}

void VantorRoom::RetryCreation() {
  // The kind is read when the delay is over, not when the creation failed, so it follows the
  // flag's value at that moment.
  if (roomManager && roomManager->privateCreation)
    roomManager->CreatePrivate();
  else
    CreateRoom();
}

void VantorRoom::OnJoinFailed(const std::string& message) {
  // The service's text is compared exactly; any other message, whatever the cause, shows the
  // notice about a wrong or expired code.
  Toast(message == "Game full" ? "Fail to Connect - Game Full"
                               : "The code you entered may not be correct or may no longer be valid",
        7.f, "alert");
  SetText(connectionText, "Failed to connect");
  engine::Log::Info("online: join failed: " + message);
}

// The role in the room decides what follows. Player 1 stays in the lobby until OnPlayerEntered,
// player 2 goes to selection at once, and anybody else is asked about watching.
void VantorRoom::OnJoined() {
  createFailures_ = 0;
  SetText(connectionText, WaitingText());
  OnlineManager* online = OnlineManager::i.get();
  if (!online) return;
  engine::Log::Info("online: joined room " + online->GetOnlineCode() + " as " +
                    (online->IsPlayer1() ? "player 1" : online->IsPlayer2() ? "player 2" : "spectator"));
  if (online->IsPlayer1()) {
    Toast("Connection successful", 10.f, "success");
    if (roomManager && roomManager->privateCreation) {
      Show(roomManager->share, true);
      roomManager->privateCreation = false;
    }
  } else if (online->IsPlayer2()) {
    Toast("Loading...", 20.f, "info");
    SetText(connectionText, "The battle is about to start");
    FadeTo(Scene::Selection);
  } else {
    Toast("Loading...", 20.f, "info");
    SetText(connectionText, "The battle is about to start");
    // Holds the room's messages while the question is open. Both answers have to resume dispatch,
    // StartAsSpectator after starting the fade and DeclineSpectating after leaving; an answer that
    // did not would leave the messages held.
    if (services::mp::ServiceClient* service = Service()) service->PauseDispatch();
    if (Notifications::i) {
      Notifications::i->OpenQuestionPopup(
          "This game has already started. Do you want to enter as a spectator?",
          [room = engine::Ref<VantorRoom>(this)] {
            if (room) room->StartAsSpectator();
          },
          [room = engine::Ref<VantorRoom>(this)] {
            if (room) room->DeclineSpectating();
          });
      Notifications::i->Remove();
    }
  }
}

void VantorRoom::StartAsSpectator() {
  if (roomManager) SetText(roomManager->connectionText, "Joining Battle as Spectator...");
  Toast("Loading...", 20.f, "info");
  if (SystemManager::i) SystemManager::i->ChangePlayingMode(static_cast<int>(GameMode::Spectator));
  // Stays 0 if there is no first player, no "Scene" property or a value that is not an int. Only
  // the battle scene's index leads straight into the battle; any other value leads to the
  // spectator scene.
  int firstScene = 0;
  if (auto first = services::mp::Active().PlayerAt(0))
    if (auto scene = services::mp::Active().PlayerProperty(*first, "Scene"))
      if (const int* value = std::get_if<int>(&*scene)) firstScene = *value;
  // The accepted scene change holds the room's messages from here, so the fighters and calls
  // that waited for the answer reach the battle scene, not this one.
  FadeTo(firstScene == SceneIndex(Scene::Battle) ? Scene::Battle : Scene::Spectator);
  if (services::mp::ServiceClient* service = Service()) service->ResumeDispatch();
}

void VantorRoom::DeclineSpectating() {
  engine::Log::Info("online: not watching; leaving the room");
  if (services::mp::ServiceClient* service = Service()) {
    // Leaving comes before resuming; in the other order the held messages could be run in a room
    // that the user has just declined.
    service->LeaveRoom();
    service->ResumeDispatch();
  }
  if (Notifications::i) Notifications::i->Remove();  // the "Loading..." notice
  SetText(connectionText, "");
  if (roomManager) roomManager->ResetUI();
}

void VantorRoom::OnPlayerEntered() {
  OnlineManager* online = OnlineManager::i.get();
  // Only player 1 waits in the lobby for somebody to enter, so the other roles ignore this
  // notification.
  if (!online || !online->IsPlayer1()) return;
  FadeTo(Scene::Selection);
  Toast("A Player has entered the match", 5.f, "info");
}

// --- RegionsDropdown ------------------------------------------------------------------------------

void RegionsDropdown::OnFirstFrame() {
  // The menu is filled from the same list that ConnectToRegion indexes, so both must keep one
  // order. Without an OnlineManager the list already in the field is used.
  if (OnlineManager::i) regions = OnlineManager::i->regions;
  if (dropdown) dropdown->AddOptions(regions);
}

void RegionsDropdown::ConnectToRegion(int regionIndex) {
  const std::optional<std::string> region = SwitchToRegion(regions, regionIndex);
  // The idle entry or an index outside the list ends here, leaving the connection and the labels
  // as they were.
  if (!region) return;
  if (roomManager) roomManager->ResetUI();
  SetText(connectingText, "Connecting to " + *region + " Please wait...");
  Toast("Changing server...", 20.f, "info");
}

// --- PingVantor, ShowToGuest ----------------------------------------------------------------------

void PingVantor::OnFirstFrame() {
  // Offline there is no ping to show, so the whole object is removed, not just the label.
  if (!services::mp::Active().IsConnected()) runtime().Destroy(&object());
}

void PingVantor::OnFrame() {
  if (services::mp::ServiceClient* service = Service()) SetText(ping, "PING " + std::to_string(service->Ping()));
}

void PingVantor::CheckPing() {
  services::mp::ServiceClient* service = Service();
  // 175 ms sends nothing and 176 ms does. The value sent is 1, normal speed, and receivers take
  // "SlowGame" only from the master client.
  if (service && service->Ping() >= kSlowPingMs)
    services::mp::Active().Send(*this, services::mp::Target::AllViaServer, "SlowGame", 1.f);
}

void PingVantor::SlowGame(float time) {
  // The value can come from another client, so it is checked before it reaches the global time
  // scale. NaN fails every comparison and needs the isfinite test; 0 would stop time. So 1 and 1.4
  // are applied, while 0, -1 and 1.5 are refused.
  if (!std::isfinite(time) || time <= 0.f || time > kFastestScale) {
    engine::Log::Warning("PingVantor: time scale " + std::to_string(time) + " refused");
    return;
  }
  engine::Time::SetTimeScale(time);
}

void ShowToGuest::OnFirstFrame() {
  // The object stays when offline and on clients that are not the master. This is tested once, on
  // the first frame, so a later change of master does not bring it back or remove it.
  if (services::mp::Active().IsConnected() && services::mp::Active().IsMasterClient()) runtime().Destroy(&object());
}

ENGINE_REFLECT(RoomManager) {
  Field("quickPlayBtn", &RoomManager::quickPlayBtn);
  Field("createPrivateBtn", &RoomManager::createPrivateBtn);
  Field("share", &RoomManager::share);
  Field("join", &RoomManager::join);
  Field("code", &RoomManager::code);
  Field("inputCode", &RoomManager::inputCode);
  Field("privateCreation", &RoomManager::privateCreation);
  Field("connectionText", &RoomManager::connectionText);
  Field("vantorRoom", &RoomManager::vantorRoom);
  Method("QuickMatch", &RoomManager::QuickMatch);
  Method("ShareCode", &RoomManager::ShareCode);
  Method("CreatePrivate", &RoomManager::CreatePrivate);
  Method("JoinRoom", &RoomManager::JoinRoom);
  Method("PlayWithFriends", &RoomManager::PlayWithFriends);
  Method("ActivateQuickAndCreatePriv", &RoomManager::ActivateQuickAndCreatePriv);
  Method("ResetUI", &RoomManager::ResetUI);
}

ENGINE_REFLECT(VantorRoom) {
  Field("roomManager", &VantorRoom::roomManager);
  Field("regionText", &VantorRoom::regionText);
  Field("connectionText", &VantorRoom::connectionText);
  Field("regionChanged", &VantorRoom::regionChanged);
  Method("CreateRoom", &VantorRoom::CreateRoom);
  Method("DelayJoinRoom", &VantorRoom::DelayJoinRoom);
  Method("RetryCreation", &VantorRoom::RetryCreation);
  Method("StartAsSpectator", &VantorRoom::StartAsSpectator);
  Method("DeclineSpectating", &VantorRoom::DeclineSpectating);
}

ENGINE_REFLECT(RegionsDropdown) {
  Field("dropdown", &RegionsDropdown::dropdown);
  Field("regions", &RegionsDropdown::regions);
  Field("roomManager", &RegionsDropdown::roomManager);
  Field("connectingText", &RegionsDropdown::connectingText);
  Method("ConnectToRegion", &RegionsDropdown::ConnectToRegion);
}

ENGINE_REFLECT(PingVantor) {
  Field("ping", &PingVantor::ping);
  Method("CheckPing", &PingVantor::CheckPing);
  Method("SlowGame", &PingVantor::SlowGame);
  // Registered as a remote method as well because CheckPing sends it by this name; the name also
  // has to match its row in the sender table of ReceiverPolicy.cpp.
  RemoteMethod("SlowGame", &PingVantor::SlowGame);
}

ENGINE_REFLECT(ShowToGuest) {}

}  // namespace vantor
