#pragma once
// The multiplayer server's whole state and rules, without any transport: connections, frame
// bodies and time go in, frames for each connection come out. Both the in-process server and
// `vantor-server` run this class, on one thread each.
//
// It knows no game rule. It stamps every relayed message with its sender, checks membership,
// owns regions, lobbies and rooms, the ordered player list and the master client, merges property
// changes and allows only owner writes, routes calls to their targets and keeps the kept ones,
// registers networked objects with their owners, removes leavers (including silent ones), and
// bounds every connection's rates, objects and outbound queue. All room state lives here, so
// several servers can each own their rooms.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/mp/Protocol.h"

namespace vantor::services::mp {

using ConnId = uint64_t;

struct ServerLimits {
  std::vector<std::string> regions{"eu"};
  size_t maxConnections = 4096;
  size_t maxRooms = 2048;
  int32_t maxRoomPlayers = 64;
  int64_t silenceMs = 10000;           // no message for this long: the connection is dead
  double messagesPerSecond = 200;      // sustained rate per connection
  double burstMessages = 400;          // bucket size
  int64_t floodCloseMs = 5000;         // over the rate this long: closed
  size_t outboundBytes = 4u << 20;     // queued bytes beyond this: closed
  size_t pressureBytes = 256u << 10;   // queued bytes beyond this: state merged, voice dropped
  size_t objectsPerActor = 256;
  size_t objectsPerRoom = 1024;
  size_t keptCallsPerRoom = 256;
  int64_t roomListPeriodMs = 1000;     // at most one room list per region and period
  // The only templates a spectator (third place or later in the list) may create.
  std::vector<std::string> spectatorTemplates{"VantorPrefabs/PlayerVoice"};
};

struct ServerStats {
  size_t connections = 0;
  size_t rooms = 0;
  uint64_t messagesIn = 0;
  uint64_t messagesOut = 0;
  uint64_t dropped = 0;  // refused for rate, pressure or rules
};

class ServerCore {
 public:
  using Clock = std::function<int64_t()>;  // steady milliseconds
  static int64_t SteadyMs();

  explicit ServerCore(ServerLimits limits = {}, Clock clock = &ServerCore::SteadyMs);

  // A new transport connection. Beyond the connection limit it is answered with a closing.
  void Connect(ConnId id);
  // One frame body (without its length header) from a connection.
  void Receive(ConnId id, std::span<const uint8_t> body);
  // The transport lost the connection, or finished closing it: it leaves everything.
  void Disconnected(ConnId id);
  // Time-outs and the periodic room lists.
  void Tick();
  // Closes every connection with a cause (server shutdown).
  void CloseAll(CloseCode code, const std::string& reason);

  // Frames of another service sharing the connection (the cloud's). `Admit` counts one received
  // message as heard and against the connection's rate; false when it is to be dropped (unknown or
  // closing connection, over the rate). `SendFrame` queues a whole encoded frame behind the
  // connection's others, under the same outbound bounds. `CloseConnection` closes with a cause.
  bool Admit(ConnId id);
  void SendFrame(ConnId id, std::string frame);
  void CloseConnection(ConnId id, CloseCode code, const std::string& reason);

  // Connections that have frames waiting (each listed once until drained).
  std::vector<ConnId> TakeReady();
  // Appends up to `maxBytes` of the connection's queued frames to `out` (whole frames; at least
  // one). Returns true when the connection is to be closed once `out` is written and nothing is
  // left in its queue.
  bool Drain(ConnId id, std::string& out, size_t maxBytes = SIZE_MAX);
  bool HasQueued(ConnId id) const;

  ServerStats Stats() const;
  int32_t ServerTime() const;  // milliseconds since start, wrapping
  const ServerLimits& limits() const { return limits_; }

  // Consistency of the room state: empty when sound, else what is wrong. For tests and fuzzing.
  std::string CheckInvariants() const;

 private:
  struct Room;
  struct Pending {
    std::shared_ptr<const std::string> frame;
    MsgType type;
    int64_t view;
  };
  struct Conn {
    ConnId id = 0;
    bool greeted = false;
    bool closing = false;
    bool listedReady = false;
    bool overflowed = false;
    std::string region;
    std::string nick;
    bool inLobby = false;
    Room* room = nullptr;
    int32_t actor = 0;
    Props props;
    int64_t lastHeardMs = 0;
    double tokens = 0;
    int64_t tokensAtMs = 0;
    int64_t floodingSinceMs = -1;
    std::deque<Pending> queue;
    size_t queuedBytes = 0;
  };
  struct Object {
    int32_t owner = 0;
    std::string path;
    Vec3 position{};
    Quat rotation{};
    bool hasState = false;
    uint32_t seq = 0;
    std::string state;
  };
  struct KeptCall {
    int32_t from = 0;
    int64_t view = 0;
    std::string method;
    std::shared_ptr<const std::string> frame;
  };
  struct Room {
    std::string region;
    std::string name;
    bool visible = true;
    bool open = true;
    int32_t maxPlayers = 0;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::vector<Conn*> members;  // by entry number, ascending
    Props props;
    std::map<int64_t, Object> objects;
    std::vector<KeptCall> kept;
    uint64_t order = 0;  // creation order, for random joins
  };

  void Handle(Conn& c, Message& m);
  void HandleHello(Conn& c, const Message& m);
  void HandleCreate(Conn& c, const Message& m);
  void HandleJoin(Conn& c, const Message& m);
  void HandleJoinRandom(Conn& c);
  void HandleSetProps(Conn& c, Message& m);
  void HandleCall(Conn& c, Message& m);
  void HandleInstantiate(Conn& c, const Message& m);
  void HandleDestroy(Conn& c, const Message& m);
  void HandleDestroyAll(Conn& c);
  void HandleStream(Conn& c, const Message& m);

  bool AllowByRate(Conn& c, MsgType type);
  void Enter(Conn& c, Room& room);
  void Leave(Conn& c);
  void SendJoined(Conn& c, Room& room);
  void Close(Conn& c, CloseCode code, const std::string& reason);
  void CloseOverflowed();
  void Refuse(Conn& c, FailCode code, const std::string& reason);

  void Send(Conn& c, const Message& m);
  void SendFailure(Conn& c, MsgType type, FailCode code, const std::string& reason);
  void Send(Conn& c, const std::shared_ptr<const std::string>& frame, MsgType type, int64_t view);
  void SendToRoom(Room& room, const Message& m, const Conn* except = nullptr);
  void SendRoomList(Conn& c);
  void MarkListChanged(const std::string& region);

  int PositionOf(const Room& room, const Conn& c) const;
  Conn* MemberByActor(Room& room, int32_t actor) const;
  std::string RoomKey(const std::string& region, const std::string& name) const;
  int64_t Now() const { return clock_(); }

  ServerLimits limits_;
  Clock clock_;
  int64_t startMs_ = 0;
  std::unordered_map<ConnId, std::unique_ptr<Conn>> conns_;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
  uint64_t nextRoomOrder_ = 0;
  std::set<std::string> listChanged_;
  std::map<std::string, int64_t> listSentMs_;
  std::vector<ConnId> ready_;
  std::vector<ConnId> overflowed_;
  ServerStats stats_;
};

}  // namespace vantor::services::mp
