/*
 * Takes a friend battle from the invitation to a joined room, with `guest_` choosing between two
 * paths through shared connection handlers. The host writes the invitation to both players' cloud
 * nodes, waits under a countdown, connects after GuestReady, creates a hidden room and sends its
 * code to the guest's node. The guest waits for that code, splits it into room and region,
 * reconnects if the regions differ and joins after a delay. Both paths end in OnJoined, which
 * fades to the Selection scene.
 */
#include "frontend/FriendBattle/FriendsConnection.h"

#include <algorithm>

#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "core/TransladeController.h"
#include "core/Utilities.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "frontend/FriendBattle/CounterUI.h"
#include "frontend/InvitationCloudRecord.h"
#include "online/OnlineManager.h"
#include "online/RoomManager.h"
#include "services/cloud/CloudClient.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

engine::InstanceHandle<FriendsConnection> FriendsConnection::i;

namespace {

using services::cloud::Json;

services::mp::ServiceClient* Service() { return services::mp::Active().Service(); }
services::cloud::CloudClient* Cloud() { return services::cloud::Installed(); }

// Shown on the notice bar, and logged for the runs of several processes.
void Notice(const std::string& text, float seconds, const std::string& type) {
  engine::Log::Info("Notice (" + type + "): " + text);
  if (Notifications* n = Notifications::i.get()) n->Log(text, seconds, type);
}

void Show(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

std::string InvitationPath(const std::string& uid) { return "qvFriends/" + uid + "/invitation"; }

}  // namespace

// Claimed at creation and tested with Holds on the first frame: a component that does not hold `i`
// must add no listeners, or each service event would be handled twice.
void FriendsConnection::OnCreated() { i.Claim(this); }

void FriendsConnection::OnFirstFrame() {
  if (!i.Holds(this)) return;
  if (counter) counter->onCounterDone.AddListener(*this, [this] { CounterDone(); });
  if (OnlineManager* online = OnlineManager::i.get())
    online->CleanConnection();
  else
    OnlineManager::DisconnectFromService();
  if (SystemManager* state = SystemManager::i.get()) state->ChangePlayingMode(static_cast<int>(GameMode::Lobby));
  if (services::mp::ServiceClient* service = Service()) {
    service->readyForMatchmaking.AddListener(*this, [this] { OnConnected(); });
    service->regionListReceived.AddListener(*this,
                                            [this](const std::vector<std::string>& codes) { OnRegionList(codes); });
    service->createRoomFailed.AddListener(*this, [this](int32_t, const std::string&) { OnCreateFailed(); });
    service->joinRoomFailed.AddListener(*this, [this](int32_t, const std::string&) { OnJoinFailed(); });
    service->disconnected.AddListener(*this, [this](services::mp::DisconnectCause cause, const std::string&) {
      // This client's own disconnects (a region change) are not failures.
      if (cause != services::mp::DisconnectCause::ByClient) OnDisconnected();
    });
    service->joinedRoom.AddListener(*this, [this] { OnJoined(); });
  }
  Show(regionMenu, false);
  // True only when a controller exists, which is why the guest's path below can dereference
  // CloudController::i without another test.
  guest_ = CloudController::i && CloudController::i->guestInvitation;
  Show(backButton, guest_);
  if (!guest_) {
    StartRoutine(SendFriendInvitationPopup());
    return;
  }
  Say("Waiting for Host...");
  if (counter) counter->object().SetActive(false);
  Show(loading, true);
  // A code that reached the listener while this screen was still loading is not lost.
  const std::optional<QVInvitation>& invitation = CloudController::i->currentInvitation;
  // `guestReady` is required along with the code, so a code found here is used only when the
  // invitation is marked as accepted.
  if (invitation && invitation->guestReady && !invitation->onlineCode.empty())
    ConnectToHostRoom(invitation->onlineCode);
}

void FriendsConnection::OnDestroyed() { i.Release(this); }

void FriendsConnection::Say(const std::string& text, const engine::Color& color) {
  // Logged before the label is tested, so progress is recorded even where `alert` is not set.
  engine::Log::Info("Friend battle: " + text);
  if (!alert) return;
  alert->SetText(text);
  alert->color = color;
}

void FriendsConnection::ShowMenu(bool menu) {
  Show(loading, !menu);
  Show(regionMenu, menu);
}

// ---- invitation ---------------------------------------------------------------------------------

engine::Routine FriendsConnection::SendFriendInvitationPopup() {
  services::cloud::CloudClient* cloud = Cloud();
  CloudController* controller = CloudController::i.get();
  if (!cloud || !controller || !controller->currentInvitation) co_return;
  // Kept by value: the controller's copy may change while the writes are out.
  const QVInvitation sent = *controller->currentInvitation;
  // The working copy changes `receiverType` for each node, while `sent` stays as it was for the
  // clean-up after a failure.
  QVInvitation invitation = sent;
  invitation.receiverType = kHostCopy;
  // The host's node is written first and the guest's only if that write stood, so a refused first
  // write never leaves the friend with an invitation.
  const auto own = cloud->SetRawJson(InvitationPath(invitation.hostID), InvitationRecordJson(invitation));
  co_await engine::WaitForTask(own);
  // Holds the last write that was tried, so the one test below covers a failure of either and logs
  // the right error.
  auto written = own;
  if (!own->IsFaulted()) {
    invitation.receiverType = kGuestCopy;
    written = cloud->SetRawJson(InvitationPath(invitation.guestID), InvitationRecordJson(invitation));
    co_await engine::WaitForTask(written);
  }
  if (written->IsFaulted()) {
    // Refused (the friend is being invited by someone else meanwhile, or the link is down): the
    // attempt ends here instead of counting down for an answer that cannot come.
    engine::Log::Warning("The invitation could not be written (" +
                         std::string(services::cloud::DbErrorName(written->error())) + ")");
    if (counter) counter->object().SetActive(false);
    Say("Invitation could not be sent", engine::Color::red());
    StartRoutine(controller->CleanInvitations(sent));
    Invoke("GoToFriendsScene", kDeclinedSeconds);
    co_return;
  }
  Say("Invitation has been sent, Waiting for Guest...", engine::Color::green());
}

void FriendsConnection::GuestHasDeclined() {
  Say("Guest has declined", engine::Color::red());
  Invoke("GoToFriendsScene", kDeclinedSeconds);
}

void FriendsConnection::GuestReady() {
  // An acceptance that arrives just after the countdown ended still holds.
  CancelInvoke("GoToFriendsScene");
  if (counter) counter->object().SetActive(false);
  Show(loading, true);
  // The host connects only now: until the guest accepts, the invitation needs nothing but the
  // cloud.
  Connect();
}

void FriendsConnection::CounterDone() {
  Say("Guest has not responded", engine::Color::red());
  if (CloudController* controller = CloudController::i.get(); controller && controller->currentInvitation)
    StartRoutine(controller->CleanInvitations(*controller->currentInvitation));
  // The return is delayed, and during that time GuestReady can still call it off.
  Invoke("GoToFriendsScene", kNoAnswerSeconds);
}

void FriendsConnection::GoToFriendsScene() {
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Friends));
}

// ---- room ---------------------------------------------------------------------------------------

void FriendsConnection::Connect() {
  // Reached by the host from GuestReady and by the guest from ConnectToHostRoom; both continue in
  // OnConnected when the service reports that it is ready.
  OnlineManager::ConnectUsingSettings();
  Show(loading, true);
  Show(regionMenu, false);
  Say(guest_ ? "Connecting with server... Please wait" : "Guest Ready! Connecting with server... Please wait");
  // A single delayed look, not a time limit: if there is still no connection it shows a notice,
  // and the attempt goes on.
  Invoke("CheckConnection", kCheckConnectionSeconds);
}

void FriendsConnection::CheckConnection() {
  if (!services::mp::Active().IsConnected()) Notice("Check internet connection!", 5.f, "alert");
}

// Runs on every ready event, so a guest may pass through twice. With `hostRegion` "eu" and a first
// connection to "us", the first pass reconnects to "eu"; the second finds the regions equal and
// schedules the join.
void FriendsConnection::OnConnected() {
  services::mp::ServiceClient* service = Service();
  if (!service) return;
  const std::string region = Utilities::removeSimbols(service->CurrentRegion());
  if (serverText) serverText->SetText("Server " + region);
  Say("Connection successful  - Server " + region);
  if (!guest_) {
    ShowMenu(true);
    return;
  }
  if (hostCode.empty()) return;  // connected before any code arrived
  if (hostRegion != region) {
    // Tested against the offered list before disconnecting, so a region the service does not have
    // cannot cost the guest the connection that already stands.
    const auto& offered = service->Regions();
    if (std::find(offered.begin(), offered.end(), hostRegion) == offered.end()) {
      engine::Log::Warning("Friend battle: the host's region " + hostRegion + " is not offered; the code is ignored");
      Say("Failed to connect", engine::Color::red());
      return;
    }
    Say("Changing to Host Seleted Server (" + hostRegion + ")");
    // The disconnected listener skips causes that are ByClient, so this switch does not show
    // "Failed to connect".
    service->Disconnect();
    service->Connect(hostRegion);
    return;
  }
  Say("The battle is about to Start!");
  Invoke("DelayJoinRoom", kJoinDelaySeconds);
}

void FriendsConnection::OnRegionList(const std::vector<std::string>& codes) {
  const TransladeController* texts = TransladeController::i.get();
  // Entry 0 is the menu's caption, not a region. With codes "eu" and "us" the list is caption,
  // "eu", "us", so "eu" has index 1; ConnectToRegion's index counts the caption as well.
  regions = {texts ? texts->translation.Online_Server_Change : std::string("Change")};
  regions.insert(regions.end(), codes.begin(), codes.end());
  // Each list replaces the menu's choices: a reconnection lists the same regions again.
  if (dropdown) dropdown->SetOptions(regions);
}

void FriendsConnection::ConnectToRegion(int regionIndex) {
  const std::optional<std::string> region = SwitchToRegion(regions, regionIndex);
  // Without a region the menu stays as it is; hiding it would leave the host on the loading sign
  // with no connection under way.
  if (!region) return;
  Say("Connecting to " + *region + " Please wait...");
  ShowMenu(false);
}

void FriendsConnection::CreateCode() {
  // The name is drawn inside this method, so a retry from OnCreateFailed asks for a fresh one
  // instead of repeating the name that failed.
  const std::string name = RandomRoomName();
  if (services::mp::ServiceClient* service = Service()) {
    services::mp::RoomOptions options;
    // The room is kept out of listings but open, so the guest gets in by the name carried in the
    // code.
    options.visible = false;
    options.open = true;
    options.maxPlayers = 64;
    service->CreateRoom(name, options);
  }
  Say("Room " + name + " created");
}

void FriendsConnection::OnCreateFailed() {
  if (guest_) return;
  // A server at its room limit would answer every try: the tries are bounded and spaced.
  if (++createFailures_ > kCreateRetries) {
    engine::Log::Warning("Friend battle: room creation failed " + std::to_string(createFailures_) +
                         " times; giving up");
    // Reset so that the next press of the host, from the menu shown again below, gets its full
    // number of tries.
    createFailures_ = 0;
    Say("Failed to connect", engine::Color::red());
    ShowMenu(true);
    return;
  }
  Notice("Try to create match but fail, trying again...", 6.f, "alert");
  Invoke("CreateCode", kCreateRetrySeconds);
}

void FriendsConnection::OnJoinFailed() {
  if (guest_) Say("Failed to connect", engine::Color::red());
}

void FriendsConnection::OnDisconnected() {
  if (guest_) Say("Failed to connect", engine::Color::red());
}

void FriendsConnection::OnJoined() {
  // The host's code goes out only once its room stands, so the guest never looks for a room that
  // was not made.
  if (!guest_) {
    // Only the host sends a code; the guest came here by using one. The routine is started before
    // the fade below so that the write is already on its way when the scene changes.
    if (OnlineManager* online = OnlineManager::i.get()) StartRoutine(SendCodeToGuest(online->GetOnlineCode()));
  }
  engine::Log::Info(std::string("Friend battle: in room ") + (Service() ? Service()->RoomName() : std::string()) +
                    (services::mp::Active().IsPlayer1() ? " as player 1" : " as player 2"));
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Selection));
}

// `code` is taken by value because the caller passes a temporary: a coroutine keeps its own copy
// of a value parameter, while a reference could dangle after the first suspension.
engine::Routine FriendsConnection::SendCodeToGuest(std::string code) {
  services::cloud::CloudClient* cloud = Cloud();
  CloudController* controller = CloudController::i.get();
  // The format is the one ConnectToHostRoom demands, so a code the guest would ignore is not sent.
  if (!cloud || !controller || !controller->currentInvitation || !IsOnlineCode(code)) co_return;
  const auto write =
      cloud->SetRawJson(InvitationPath(controller->currentInvitation->guestID) + "/onlineCode", Json(code).dump());
  co_await engine::WaitForTask(write);
  if (write->IsFaulted()) co_return;
  Say("The Battle is about to start!");
  ShowMenu(false);
}

void FriendsConnection::ConnectToHostRoom(const std::string& code) {
  if (!IsOnlineCode(code)) {
    engine::Log::Warning("Friend battle: a malformed room code was ignored");
    return;
  }
  // Splits at the first hyphen, since a region may contain more: "1234-us-west" gives room "1234"
  // and region "us-west". The format test above guarantees that a hyphen is there.
  const size_t dash = code.find('-');
  hostCode = code.substr(0, dash);
  hostRegion = code.substr(dash + 1);
  // Inside a room the code is stored but starts nothing, so a repeated code cannot disturb a join
  // that has succeeded.
  if (services::mp::Active().InRoom()) return;
  // A code that arrives on a standing connection is joined on it.
  if (services::mp::Active().IsConnected()) {
    // No new ready event would come on a connection that already stands, so the handler is called
    // directly; it still changes region if the host's differs.
    OnConnected();
    return;
  }
  Connect();
}

void FriendsConnection::DelayJoinRoom() {
  // The service is looked up again because this runs after a delay, and an empty `hostCode` must
  // not be sent as a room name.
  if (services::mp::ServiceClient* service = Service(); service && !hostCode.empty()) service->JoinRoom(hostCode);
}

// The method names passed to Invoke in this class are all registered here; when renaming one,
// change the string at its calls and this entry together.
ENGINE_REFLECT(FriendsConnection) {
  Field("regions", &FriendsConnection::regions);
  Field("alert", &FriendsConnection::alert);
  Field("serverText", &FriendsConnection::serverText);
  Field("dropdown", &FriendsConnection::dropdown);
  Field("regionMenu", &FriendsConnection::regionMenu);
  Field("loading", &FriendsConnection::loading);
  Field("counter", &FriendsConnection::counter);
  Field("hostCode", &FriendsConnection::hostCode);
  Field("hostRegion", &FriendsConnection::hostRegion);
  Field("backButton", &FriendsConnection::backButton);
  Method("ConnectToRegion", &FriendsConnection::ConnectToRegion);
  Method("CreateCode", &FriendsConnection::CreateCode);
  Method("CheckConnection", &FriendsConnection::CheckConnection);
  Method("DelayJoinRoom", &FriendsConnection::DelayJoinRoom);
  Method("GoToFriendsScene", &FriendsConnection::GoToFriendsScene);
}

}  // namespace vantor
