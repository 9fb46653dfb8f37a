/*
 * Keeps the process-wide client and the two game-installed filters, answers role questions from
 * the player list, and runs remote calls on local components. `Active` falls back to a static
 * offline client whenever nothing is installed, so callers always get a usable reference. The role
 * helpers are built on the virtual `Players`, `LocalPlayer`, `InRoom` and `Owner`, so each client
 * implementation shares the same rules. `DispatchHere` picks the receivers by argument count and
 * then calls them.
 */
#include "services/mp/Client.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/OfflineClient.h"

namespace vantor::services::mp {
namespace {

OfflineClient& Offline() {
  static OfflineClient offline;
  return offline;
}

Client*& Installed() {
  // A raw pointer that owns nothing: replacing it leaves the earlier client to whoever installed
  // it.
  static Client* client = nullptr;
  return client;
}

CallFilter& Filter() {
  static CallFilter filter;
  return filter;
}

ObjectFilter& CopyFilter() {
  static ObjectFilter filter;
  return filter;
}

// Runs a call of several arguments here through the remote-callable methods that take exactly
// those kinds; gives whether one ran.
bool DispatchRemoteHere(engine::Component& view, std::string_view method, const CallArgs& args) {
  // The kinds of the actual arguments select the overload, so a method of the same name with other
  // parameter kinds is not found.
  std::vector<engine::ArgKind> kinds;
  for (const engine::MethodArg& a : args) kinds.push_back(engine::KindOf(a));
  std::vector<std::pair<engine::Ref<engine::Component>, const engine::RemoteMethodInfo*>> receivers;
  for (const auto& c : view.object().components()) {
    const engine::ClassInfo* info = c->classInfo();
    if (const engine::RemoteMethodInfo* m = info ? info->FindRemoteMethod(method, kinds) : nullptr)
      receivers.emplace_back(engine::Ref<engine::Component>(c.get()), m);
  }
  // Receivers are held as references and tested again here, because an earlier call in this loop
  // may have destroyed a later component.
  for (auto& [component, m] : receivers)
    if (component) m->invoke(*component, args);
  return !receivers.empty();
}

}  // namespace

void SetCallFilter(CallFilter filter) { Filter() = std::move(filter); }
const CallFilter& ActiveCallFilter() { return Filter(); }
void SetObjectFilter(ObjectFilter filter) { CopyFilter() = std::move(filter); }
const ObjectFilter& ActiveObjectFilter() { return CopyFilter(); }

Client& Active() {
  Client* client = Installed();
  return client ? *client : Offline();
}

Client* Install(Client* client) {
  Client* previous = Installed();
  Installed() = client;
  return previous;
}

// Matches by actor number alone, so a changed nickname does not matter. With actors 3, 7 and 9
// listed, 3 gives 1, 7 gives 2 and 9 gives 0. An unlisted player also gives 0, so 0 alone does not
// prove that somebody is watching.
int Client::PlayerNumber(const Player& player) const {
  const std::vector<Player> players = Players();
  for (size_t place = 0; place < players.size() && place < 2; ++place)
    if (players[place].actorNumber == player.actorNumber) return static_cast<int>(place) + 1;
  return 0;
}

std::optional<Player> Client::PlayerAt(size_t index) const {
  const std::vector<Player> players = Players();
  if (index >= players.size()) return std::nullopt;
  return players[index];
}

bool Client::IsSpectator() const {
  if (!InRoom()) return false;
  const std::optional<Player> local = LocalPlayer();
  return local && PlayerNumber(*local) == 0;
}

bool Client::IsPlayer1() const {
  const std::optional<Player> local = LocalPlayer();
  return InRoom() && local && PlayerNumber(*local) == 1;
}

bool Client::IsPlayer2() const {
  const std::optional<Player> local = LocalPlayer();
  return InRoom() && local && PlayerNumber(*local) == 2;
}

int Client::OwnerPlayerNumber(const engine::Object& object) const {
  const std::optional<Player> owner = Owner(object);
  return owner ? PlayerNumber(*owner) : 0;
}

void Client::SetLocalPlayerProperty(const std::string& key, Property value) {
  if (const std::optional<Player> local = LocalPlayer()) SetPlayerProperty(*local, key, std::move(value));
}

void DispatchHere(engine::Component& view, std::string_view method, const CallArgs& args) {
  // Several arguments need a method whose parameter kinds match exactly. One argument or none goes
  // by name only, through `CallMethod` below.
  if (args.size() > 1 && DispatchRemoteHere(view, method, args)) return;
  if (args.size() > 1) {
    engine::Log::Warning("Remote call '" + std::string(method) + "' on '" + view.object().name + "': " +
                         std::to_string(args.size()) + " arguments cannot be passed to a local method; dropped");
    return;
  }
  // A call without arguments still passes a default-constructed argument, since `CallMethod` takes
  // exactly one.
  const engine::MethodArg arg = args.empty() ? engine::MethodArg{} : args.front();
  // Gathered first: a receiver may add or remove components.
  std::vector<engine::Ref<engine::Component>> receivers;
  for (const auto& c : view.object().components())
    if (c->HasMethod(method)) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    engine::Log::Warning("Remote call '" + std::string(method) + "': no component of '" + view.object().name +
                         "' offers it; dropped");
    return;
  }
  for (const auto& c : receivers)
    if (c) c->CallMethod(method, arg);
}

}  // namespace vantor::services::mp
