#pragma once
// The multiplayer client as the game uses it: the connection, the room and its players, remote
// calls by method name, networked objects with owners, the server's clock and the room's and the
// players' property tables. One client serves the process; game code reaches it through
// `Active()` and asks it every "is this online?" question.
//
// Until a real client is installed the active one is the offline client (OfflineClient.h): never
// connected, no room, every object this client's own, calls reaching only this client.
//
// A real client raises the callbacks below from the frame loop (never from another thread), and
// keeps the role rules of `PlayerNumber` and `IsSpectator`: the room's player list is sorted by
// entry, its first two places are the battle's players, every other place watches.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/MethodArg.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace vantor::services::mp {

// A player of the current room, as the service lists it.
struct Player {
  int actorNumber = 0;
  std::string nickName;
  bool operator==(const Player&) const = default;
};

// Who a remote call reaches. `All` includes the sender (which runs it at once); `MasterClient`
// is the room's master, which may be the sender; `AllViaServer` reaches every client, the sender
// included, each running it when the server relays it, so that all run such calls in one order;
// `OthersKept` reaches the others and is kept by the server for players who join later (only the
// latest such call per sender, view and method is kept).
enum class Target { All, Others, MasterClient, AllViaServer, OthersKept };

class ServiceClient;

// Implemented by components that play the voice of their object's owner: the service hands
// them each voice packet that arrives for the object, with the owner's sequence number.
class VoiceReceiver {
 public:
  virtual ~VoiceReceiver() = default;
  virtual void ReceiveVoice(uint32_t seq, std::string_view packet) = 0;
};

// A room or player property value.
using Property = std::variant<int, float, std::string>;

// The arguments of a remote call, in the order of the method's parameters.
using CallArgs = std::vector<engine::MethodArg>;

class Client {
 public:
  virtual ~Client() = default;

  // --- connection ---
  virtual bool IsConnected() const = 0;
  virtual bool InRoom() const = 0;
  // Connects with the stored settings; success raises `connectedToMaster`.
  virtual void ConnectUsingSettings() = 0;
  // Leaves the current room; `becomeInactive` lets the service keep the player as inactive.
  virtual void LeaveRoom(bool becomeInactive) = 0;
  virtual void Disconnect() = 0;
  // The service's clock in milliseconds, the same on every client of the room.
  virtual int ServerTimeMs() const = 0;

  // --- the room's players ---
  // Sorted by entry number (the room's creator first).
  virtual std::vector<Player> Players() const = 0;
  virtual std::optional<Player> LocalPlayer() const = 0;
  virtual bool IsMasterClient() const = 0;
  // The player's place in the list: 1 player 1, 2 player 2, 0 any other place or not listed.
  int PlayerNumber(const Player& player) const;
  // The player at `index` of the list (0 is the first), if there is one.
  std::optional<Player> PlayerAt(size_t index) const;
  // In a room, listed, and holding neither of the first two places.
  bool IsSpectator() const;
  bool IsPlayer1() const;
  bool IsPlayer2() const;

  // --- networked objects ---
  // The object's network copy is this client's own (true for objects that are not networked).
  virtual bool IsMine(const engine::Object& object) const = 0;
  // The player that owns the object's network copy, if it has one.
  virtual std::optional<Player> Owner(const engine::Object& object) const = 0;
  // The place of the object's owner in the player list (see `PlayerNumber`), 0 without one.
  int OwnerPlayerNumber(const engine::Object& object) const;
  // Creates `t` on every client in the room, owned by this client; gives this client's copy.
  virtual engine::Object* Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                                      const engine::Quaternion& rotation) = 0;
  // Removes the object on every client (only the owner's request counts).
  virtual void Destroy(engine::Object& object) = 0;
  // Removes every networked object of the room (only the master's request counts).
  virtual void DestroyAll() = 0;

  // --- remote calls ---
  // Calls `method` on every component of `view`'s object that offers it, on the clients of
  // `target`.
  virtual void Send(engine::Component& view, Target target, std::string_view method, CallArgs args = {}) = 0;
  void Send(engine::Component& view, Target target, std::string_view method, engine::MethodArg arg) {
    Send(view, target, method, CallArgs{std::move(arg)});
  }
  // Calls `method` on `view`'s object at one player's client only (this one when it is that
  // player).
  virtual void SendToPlayer(engine::Component& view, const Player& player, std::string_view method,
                            CallArgs args = {}) = 0;
  // The sender of the remote call being run, as the server stamped it; nothing for a call made
  // on this client.
  virtual std::optional<Player> CallSender() const { return std::nullopt; }

  // --- voice ---
  // Sends one voice packet of `object`, this client's own networked object, to the room's other
  // clients (never kept for later joiners, and the first thing dropped when the link is
  // congested). False when it cannot travel: offline, outside a room, not this client's object,
  // or dropped.
  virtual bool SendVoice(const engine::Object& /*object*/, uint32_t /*seq*/, const std::string& /*packet*/) {
    return false;
  }

  // The service client behind this one, for the lobby's matchmaking; none offline.
  virtual ServiceClient* Service() { return nullptr; }

  // --- properties (an absent key gives nothing) ---
  virtual void SetRoomProperty(const std::string& key, Property value) = 0;
  virtual std::optional<Property> RoomProperty(const std::string& key) const = 0;
  virtual void SetPlayerProperty(const Player& player, const std::string& key, Property value) = 0;
  virtual std::optional<Property> PlayerProperty(const Player& player, const std::string& key) const = 0;
  // Sets a property of the local player; nothing without one.
  void SetLocalPlayerProperty(const std::string& key, Property value);

  // --- callbacks ---
  // The client reached the service and can look for rooms.
  engine::Event<> connectedToMaster;
  engine::Event<> joinedRoom;
  engine::Event<> disconnected;
  engine::Event<const Player&> playerEntered;
  engine::Event<const Player&> playerLeft;
};

// The process's client: the offline one until `Install` puts another in its place.
Client& Active();
// Makes `client` the active one (nullptr restores the offline client); gives the previous one.
// The caller keeps `client` alive while it is installed.
Client* Install(Client* client);

// Decides whether a remote call that arrived from `sender` for `object` may run; a refused call is
// dropped. The game installs its rules; without any every call runs.
using CallFilter = std::function<bool(const Player& sender, const engine::Object& object, std::string_view method)>;
void SetCallFilter(CallFilter filter);
const CallFilter& ActiveCallFilter();

// Decides whether an object another player created through the service (`owner`, from the
// template `t`) gets a copy here; a refused one is not created. The game installs its rules;
// without any every networked template is copied.
using ObjectFilter = std::function<bool(const Player& owner, const engine::Template& t)>;
void SetObjectFilter(ObjectFilter filter);
const ObjectFilter& ActiveObjectFilter();

// Runs `method` on every component of `view`'s object that offers it, here: the local half of a
// call whose targets include this client. Without such a component the call is logged and lost.
void DispatchHere(engine::Component& view, std::string_view method, const CallArgs& args);

}  // namespace vantor::services::mp

namespace vantor {
namespace mp = services::mp;
}  // namespace vantor
