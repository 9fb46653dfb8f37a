/*
 * Connects the game's scenes to the multiplayer client and reacts when a match can no longer go
 * on. Client events keep a snapshot of the room's players; when someone leaves, the snapshot gives
 * the leaver's place, which decides whether the local player leaves too. Property access is passed
 * to the client with a fixed type per method. The cloud routines are separate from the room: they
 * need a signed-in account and continue after their database request completes.
 */
#include "online/OnlineManager.h"

#include "core/BattleSettings.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/TransladeController.h"
#include "core/Utilities.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "frontend/FriendCloudRecord.h"
#include "frontend/SelectionController.h"
#include "frontend/StagesManager.h"
#include "online/ReceiverPolicy.h"
#include "services/cloud/CloudClient.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

engine::InstanceHandle<OnlineManager> OnlineManager::i;

namespace {

services::mp::Client& Client() { return services::mp::Active(); }

// The property's value when it holds a `T`, else `fallback`.
template <class T>
T ValueOr(const std::optional<services::mp::Property>& value, T fallback) {
  // The held type must match exactly, as nothing is converted: a property stored as the int 3 and
  // read as a float gives the fallback 0. A caller cannot tell a missing or differently typed
  // property from a stored value equal to the fallback.
  if (value)
    if (const T* held = std::get_if<T>(&*value)) return *held;
  return fallback;
}

}  // namespace

void OnlineManager::LeaveRoom(bool becomeInactive) { Client().LeaveRoom(becomeInactive); }

void OnlineManager::DisconnectFromService() { Client().Disconnect(); }

void OnlineManager::ConnectUsingSettings() { Client().ConnectUsingSettings(); }

void OnlineManager::OnCreated() {
  // An instance that does not get the singleton slot stops here, so it adds no listeners and
  // events are not handled twice.
  if (!i.Claim(this)) return;
  InstallReceiverPolicy();
  services::mp::Client& client = Client();
  client.playerLeft.AddListener(*this, [this](const OnlinePlayer& p) { OnPlayerLeft(p); });
  // The snapshot is refreshed on entering and joining because OnPlayerLeft needs the list as it
  // was before the departure.
  client.playerEntered.AddListener(*this, [this](const OnlinePlayer&) { knownPlayers_ = Client().Players(); });
  client.joinedRoom.AddListener(*this, [this] { knownPlayers_ = Client().Players(); });
  client.disconnected.AddListener(*this, [this] { OnDisconnected(); });
  services::mp::ServiceClient* service = client.Service();
  // The client events above are already connected at this point; without a service only the region
  // and room lists stay empty.
  if (!service) return;
  service->regionListReceived.AddListener(*this, [this](const std::vector<std::string>& codes) {
    const TransladeController* texts = TransladeController::i.get();
    // The list is replaced rather than extended, so a repeated delivery adds no duplicates. Codes
    // eu and us give "Change", eu, us, which puts each code one index later than in the service's
    // list. The first entry keeps the language that was loaded when the codes arrived.
    regions = {texts ? texts->translation.Online_Server_Change : std::string("Change")};
    regions.insert(regions.end(), codes.begin(), codes.end());
  });
  service->roomListUpdated.AddListener(*this, [this](const std::vector<services::mp::RoomInfo>& list) {
    engine::Log::Info("Rooms update " + std::to_string(list.size()));
    rooms = list;
  });
}

void OnlineManager::OnPlayerLeft(const OnlinePlayer& player) {
  // The leaver's role is its place in the list before it left (a rejoined guest has a later entry
  // number but is still player 2).
  int place = 0;
  // This search must run before knownPlayers_ is overwritten below. A leaver missing from the
  // snapshot keeps place 0 and counts as neither fighter.
  for (size_t at = 0; at < knownPlayers_.size(); ++at)
    if (knownPlayers_[at].actorNumber == player.actorNumber) place = static_cast<int>(at) + 1;
  const std::vector<OnlinePlayer> remaining = Client().Players();
  knownPlayers_ = remaining;
  engine::Log::Info(std::to_string(player.actorNumber) + " Left room " +
                    (remaining.empty() ? std::string("-") : std::to_string(remaining.front().actorNumber)));
  // With three members, losing the one at place 3 leaves two and the match goes on. Losing the one
  // at place 2 also leaves two, but a fighter is gone, so the second branch ends the connection.
  if (remaining.size() < 2) {
    CleanConnection();
    engine::Log::Info("Clear Connection not enough players");
  } else if (place == 1 || place == 2) {
    engine::Log::Info("Clear Connection");
    CleanConnection();
  }
}

// The reaction depends on the active scene: the start menu has its blocking object switched off,
// while selection and battle return to the start menu with a notice. In other scenes only the
// snapshot is cleared.
void OnlineManager::OnDisconnected() {
  knownPlayers_.clear();
  const int scene = engine::SceneManager::Get().activeSceneIndex();
  if (scene == SceneIndex(Scene::StartMenu)) {
    if (engine::Object* block = runtime().FindWithTag("BlockButtons")) block->SetActive(false);
  } else if (scene == SceneIndex(Scene::Selection) || scene == SceneIndex(Scene::Battle)) {
    if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
    if (Notifications::i) Notifications::i->Log("Player has disconnected", 10.f, "info");
  }
}

bool OnlineManager::IsPlayer1() const { return Client().IsPlayer1(); }
bool OnlineManager::IsPlayer2() const { return Client().IsPlayer2(); }
bool OnlineManager::IsSpectator() const { return Client().IsSpectator(); }
int OnlineManager::GetPlayerNumber(const OnlinePlayer& player) const { return Client().PlayerNumber(player); }

void OnlineManager::SetRoomPropAsString(const std::string& propertie, const std::string& value) {
  Client().SetRoomProperty(propertie, value);
}
void OnlineManager::SetRoomPropAsInt(const std::string& propertie, int value) {
  Client().SetRoomProperty(propertie, value);
}
void OnlineManager::SetRoomPropAsFloat(const std::string& propertie, float value) {
  Client().SetRoomProperty(propertie, value);
}
std::string OnlineManager::GetRoomPropAsString(const std::string& propertie) const {
  return ValueOr<std::string>(Client().RoomProperty(propertie), {});
}
int OnlineManager::GetRoomPropAsInt(const std::string& propertie) const {
  return ValueOr<int>(Client().RoomProperty(propertie), 0);
}
float OnlineManager::GetRoomPropAsFloat(const std::string& propertie) const {
  return ValueOr<float>(Client().RoomProperty(propertie), 0.f);
}

void OnlineManager::SetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie,
                                          const std::string& value) {
  Client().SetPlayerProperty(player, propertie, value);
}
void OnlineManager::SetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie, int value) {
  Client().SetPlayerProperty(player, propertie, value);
}
void OnlineManager::SetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie, float value) {
  Client().SetPlayerProperty(player, propertie, value);
}
std::string OnlineManager::GetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<std::string>(Client().PlayerProperty(player, propertie), {});
}
int OnlineManager::GetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<int>(Client().PlayerProperty(player, propertie), 0);
}
float OnlineManager::GetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<float>(Client().PlayerProperty(player, propertie), 0.f);
}
// Stored as an int, the type ArePlayersSameScene looks for; another type would make that check
// fail.
void OnlineManager::SetPlayerScene(int scene) { Client().SetLocalPlayerProperty("Scene", scene); }

bool OnlineManager::ArePlayersSameScene(int scene) const {
  const std::vector<OnlinePlayer> players = Client().Players();
  if (players.size() < 2) return false;
  for (size_t at = 0; at < 2; ++at) {
    // Reads the property directly instead of through GetPlayerPropAsInt, whose default of 0 would
    // make a player without a "Scene" look like one in scene 0.
    const std::optional<services::mp::Property> value = Client().PlayerProperty(players[at], "Scene");
    const int* held = value ? std::get_if<int>(&*value) : nullptr;
    if (!held || *held != scene) return false;
  }
  return true;
}

std::string OnlineManager::GetOnlineCode() const {
  services::mp::ServiceClient* service = Client().Service();
  // The room name and region are read only while in a room; otherwise the code is empty.
  if (!service || !service->InRoom()) return {};
  return service->RoomName() + "-" + Utilities::removeSimbols(service->CurrentRegion());
}

void OnlineManager::SetGuestReady(int stage) {
  // The number arrives from another client and is checked before use. The upper bound excludes
  // kRandomStage itself, so a random choice has to be resolved to a real stage before the call. A
  // rejected number leaves the stage and guestReady unchanged.
  if (stage < 0 || stage >= StagesManager::kRandomStage) {
    engine::Log::Warning("OnlineManager: stage " + std::to_string(stage) + " from SetGuestReady is not a stage; ignored");
    return;
  }
  // The stage is stored before the selection screen is told to go to battle, so it is already set
  // when that transition starts.
  BattleSettings::SetStage(stage);
  guestReady = true;
  if (SelectionController::i) SelectionController::i->GoToBattle();
}

namespace {

services::cloud::CloudClient* Cloud() { return services::cloud::Installed(); }
bool SignedIn() { return CloudController::i && CloudController::i->IsConnected(); }

}  // namespace

// The code is taken by value because the routine continues after the caller has returned; a
// reference could outlive its string.
engine::Routine OnlineManager::SetOnlineCode(std::string code) {
  services::cloud::CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn()) co_return;
  if (!IsOnlineCode(code)) {
    engine::Log::Warning("Not publishing a malformed online code");
    co_return;
  }
  // The database takes JSON, so dump turns the code into a quoted string: 4711-eu is written as
  // "4711-eu" with its quotes.
  const auto write = cloud->SetRawJson("users/" + CloudController::i->SignedInId() + "/onlineCode",
                                       services::cloud::Json(code).dump());
  co_await engine::WaitForTask(write);
  if (!write->IsFaulted()) engine::Log::Info("Setting online code in database = " + code);
}

engine::Routine OnlineManager::CheckIfHaveFriend(std::string friendID) {
  services::cloud::CloudClient* cloud = Cloud();
  // The id becomes part of the database path below, so anything that does not have the form of an
  // account id ends the routine before a request is made.
  if (!cloud || !SignedIn() || !IsAccountId(friendID)) co_return;
  const auto read = cloud->GetValue("qvFriends/" + CloudController::i->SignedInId() + "/friends/" + friendID);
  co_await engine::WaitForTask(read);
  // The controller is tested again because it may have gone away during the wait. A failed read
  // also stops here, since it does not show whether an entry exists.
  if (read->IsFaulted() || !CloudController::i) co_return;
  if (!read->result().exists) {
    StartRoutine(CloudController::i->SaveFriend(friendID));
    co_return;
  }
  const std::optional<QVFriend> entry = ParseFriendRecord(read->result().json);
  // An entry that cannot be parsed leads to no request and no popup.
  if (!entry) co_return;
  if (entry->accepted) {
    if (Notifications* n = Notifications::i.get())
      n->OpenPopup("This player is already your friend, or the request cannot be made");
  } else {
    // The entry exists but is not accepted, so it is answered instead of a second request being
    // sent. The started routine runs on its own; this one does not wait for it.
    StartRoutine(CloudController::i->AcceptFriendRequest(friendID));
  }
}

engine::Routine OnlineManager::CheckIfAlreadyFriends(std::string friendID) {
  services::cloud::CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn() || !IsAccountId(friendID)) co_return;
  const auto read = cloud->GetValue("qvFriends/" + CloudController::i->SignedInId() + "/friends/" + friendID);
  co_await engine::WaitForTask(read);
  // A failed read leaves alreadyFriends as it was, unlike a successful read without an entry,
  // which clears it.
  if (read->IsFaulted()) co_return;
  if (!read->result().exists) {
    alreadyFriends = false;
    co_return;
  }
  const std::optional<QVFriend> entry = ParseFriendRecord(read->result().json);
  if (entry && entry->accepted) alreadyFriends = true;
  engine::Log::Info("1 " + std::string(alreadyFriends ? "True" : "False"));
}

void OnlineManager::CleanConnection() {
  // Offline there is nothing to disconnect, and the start menu runs this every time it opens.
  if (!Client().InRoom() && !Client().IsConnected()) return;
  engine::Log::Info("try Disconnect");
  // The room is left first, while the connection still exists. The two states are tested
  // separately because a client can be connected without being in a room, in which case only the
  // disconnect runs.
  if (Client().InRoom()) LeaveRoom(true);
  if (Client().IsConnected()) DisconnectFromService();
}

ENGINE_REFLECT(OnlineManager) {
  Method("SetPlayerScene", &OnlineManager::SetPlayerScene);
  Method("CleanConnection", &OnlineManager::CleanConnection);
  // Registered as a remote method, so other clients can call it by this name; the two above are
  // registered for local use by name.
  RemoteMethod("SetGuestReady", &OnlineManager::SetGuestReady);
}

}  // namespace vantor
