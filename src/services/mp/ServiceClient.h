#pragma once
// The multiplayer service's client: speaks the protocol over a Transport and keeps this client's
// view of the connection, the room, its players and their property tables. Everything runs on the
// main thread: requests are queued and sent, and `Pump`, once per frame, takes in what the server
// answered and raises the callbacks.
//
// Dispatch hold. From an accepted scene change until the new scene has run its first frame (and
// whenever the game pauses dispatch explicitly) room messages are held: calls, properties,
// players entering and leaving, objects, state. State samples are merged per object (the latest
// wins); beyond `holdLimit` held messages the client disconnects with QueueOverflow. A loss of the
// connection is never held. Voice that arrives during a hold is dropped: it would be stale.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "services/mp/Protocol.h"
#include "services/mp/Transport.h"

namespace vantor::services::mp {

enum class DisconnectCause {
  ByClient, ConnectFailed, ConnectTimedOut, ServerSilent, ClosedByServer, ConnectionLost,
  ProtocolError, QueueOverflow,
};
std::string_view DisconnectCauseName(DisconnectCause cause);

struct RoomOptions {
  bool visible = true;
  bool open = true;
  int32_t maxPlayers = 64;
};

struct IncomingCall {
  int32_t from = 0;
  int64_t view = 0;
  std::string method;
  std::vector<Value> args;
};

struct NetObject {
  int32_t owner = 0;
  int64_t view = 0;
  std::string path;
  Vec3 position{};
  Quat rotation{0, 0, 0, 1};
  bool hasState = false;
  std::string state;
};

class ServiceClient {
 public:
  using Clock = std::function<int64_t()>;  // steady milliseconds
  struct Options {
    std::string app = "vantor";
    std::string nick;
    int64_t connectTimeoutMs = 10000;
    int64_t silenceMs = 10000;
    int64_t pingPeriodMs = 1000;
    size_t holdLimit = 10000;
    // A scene hold whose scene never arrives ends after this long.
    int64_t sceneHoldLimitMs = 30000;
    Clock clock;  // the steady clock when empty
  };

  ServiceClient(std::unique_ptr<Transport> transport, Options options);
  ~ServiceClient();

  // --- connection ---
  // Connects to the server's default region ("" ), or to a named one. Asynchronous: success
  // raises regionListReceived then readyForMatchmaking; failure raises disconnected.
  void Connect(const std::string& region = "");
  void Disconnect();
  // Takes in what arrived, sends pings, checks time-outs and raises callbacks. Once per frame.
  void Pump();

  bool IsConnected() const { return state_ == State::Ready || state_ == State::InRoom; }
  bool IsConnecting() const { return state_ == State::Connecting; }
  bool InRoom() const { return state_ == State::InRoom; }
  // The region: "eu/*" when connected to the default, "eu" when it was named.
  const std::string& CurrentRegion() const { return region_; }
  const std::vector<std::string>& Regions() const { return regions_; }
  int Ping() const { return static_cast<int>(smoothedRtt_ + 0.5); }
  // The server's clock in milliseconds (wraps; compare by signed difference).
  int32_t ServerTime() const;

  // --- lobby and rooms ---
  void JoinLobby(const std::string& name = "");
  const std::vector<RoomInfo>& RoomList() const { return roomList_; }
  void CreateRoom(const std::string& name, const RoomOptions& options);
  void JoinRoom(const std::string& name);
  void JoinRandomRoom();
  // From the request on, the room's messages (held ones included) are dropped; LeftRoom follows.
  void LeaveRoom();
  const std::string& RoomName() const { return room_.name; }
  bool RoomVisible() const { return room_.visible; }
  bool RoomOpen() const { return room_.open; }
  int32_t RoomMaxPlayers() const { return room_.maxPlayers; }
  // Sorted by entry number.
  const std::vector<PlayerInfo>& Players() const { return room_.players; }
  int32_t LocalActor() const { return room_.me; }
  int32_t MasterActor() const { return room_.master; }
  bool IsMasterClient() const { return InRoom() && room_.master == room_.me; }
  const PlayerInfo* FindPlayer(int32_t actor) const;
  void SetNickName(const std::string& nick);

  // --- properties (only the changed keys travel; nil deletes) ---
  void SetRoomProps(const Props& changed);
  void SetLocalPlayerProps(const Props& changed);
  const Props& RoomProps() const { return room_.props; }
  const Props& LocalPlayerProps() const { return localProps_; }
  std::optional<Value> PlayerProp(int32_t actor, const std::string& key) const;
  // Empties this client's copies of its own table and of the room's, without telling the server
  // (the next changes it relays fill them again).
  void ForgetLocalProps();

  // --- remote calls, objects, state ---
  // For CallTarget::All the caller runs the local half itself; the server relays the rest.
  void Call(int64_t view, const std::string& method, CallTarget target,
            const std::vector<Value>& args = {}, int32_t player = 0);
  // The sender of the call or state being dispatched (0 outside a dispatch).
  int32_t CurrentSender() const { return currentSender_; }
  // A fresh view id in this client's range for an object it creates.
  int64_t AllocateViewId();
  void Instantiate(int64_t view, const std::string& path, const Vec3& position, const Quat& rotation);
  void Destroy(int64_t view);
  void DestroyAll();
  void SendState(int64_t view, uint32_t seq, const std::string& data);
  // Voice packets travel only while the link keeps up: beyond kVoiceBacklogBytes waiting to be
  // written a packet is dropped (false) so that calls and state are not delayed behind sound.
  bool SendVoice(int64_t view, uint32_t seq, const std::string& data);
  static constexpr size_t kVoiceBacklogBytes = 32 * 1024;
  uint64_t droppedVoice() const { return droppedVoice_; }
  const std::map<int64_t, NetObject>& Objects() const { return objects_; }

  // --- dispatch hold ---
  // The explicit hold.
  void PauseDispatch();
  void ResumeDispatch();
  bool DispatchPaused() const { return paused_; }
  // The hold of a scene change: from the accepted change until the game ends it (the new scene
  // has had its first frame, or the load failed), at most sceneHoldLimitMs.
  void HoldForScene();
  void EndSceneHold();
  // Either hold is on.
  bool Holding() const { return paused_ || sceneHold_; }
  size_t HeldCount() const { return held_.size(); }

  // --- callbacks (raised during Pump, on the main thread) ---
  engine::Event<const std::vector<std::string>&> regionListReceived;
  engine::Event<> readyForMatchmaking;
  engine::Event<DisconnectCause, const std::string&> disconnected;
  engine::Event<const std::string&> joinedLobby;
  engine::Event<const std::vector<RoomInfo>&> roomListUpdated;
  engine::Event<> joinedRoom;
  engine::Event<int32_t, const std::string&> createRoomFailed;
  engine::Event<int32_t, const std::string&> joinRoomFailed;
  engine::Event<int32_t, const std::string&> joinRandomFailed;
  engine::Event<> leftRoom;
  engine::Event<const PlayerInfo&> playerEntered;
  engine::Event<const PlayerInfo&> playerLeft;
  engine::Event<int32_t> masterChanged;
  // Table (0 = room, else the player's entry number), the changed keys, the writer.
  engine::Event<int32_t, const Props&, int32_t> propsChanged;
  engine::Event<const IncomingCall&> callReceived;
  engine::Event<const NetObject&> objectCreated;
  engine::Event<int64_t> objectDestroyed;
  engine::Event<int32_t> allDestroyed;
  engine::Event<int32_t, int64_t, uint32_t, const std::string&> stateReceived;
  engine::Event<int32_t, int64_t, uint32_t, const std::string&> voiceReceived;
  engine::Event<int32_t, const std::string&> refused;

 private:
  enum class State { Idle, Connecting, Ready, InRoom };
  struct RoomState {
    std::string name;
    bool visible = true;
    bool open = true;
    int32_t maxPlayers = 0;
    int32_t me = 0;
    int32_t master = 0;
    std::vector<PlayerInfo> players;
    Props props;
  };

  void Send(const Message& m);
  void Handle(Message& m);
  void Apply(Message& m);
  bool IsHeldType(MsgType type) const;
  void Hold(Message m);
  void ReleaseHeld();
  void Lost(DisconnectCause cause, const std::string& reason);
  void ClearRoom();
  void OnPong(const Message& m);
  int64_t Now() const;

  std::unique_ptr<Transport> transport_;
  Options options_;
  State state_ = State::Idle;
  std::string requestedRegion_;
  std::string region_;
  std::vector<std::string> regions_;
  std::vector<RoomInfo> roomList_;
  RoomState room_;
  Props localProps_;
  std::map<int64_t, NetObject> objects_;
  int64_t nextViewCounter_ = 0;

  int64_t connectStartMs_ = 0;
  int64_t lastHeardMs_ = 0;
  int64_t lastPingMs_ = 0;
  struct TimeSample {
    int64_t rtt;
    int64_t offset;
  };
  std::deque<TimeSample> samples_;
  int64_t offsetMs_ = 0;
  double smoothedRtt_ = 0;

  bool paused_ = false;
  // A LeaveRoom was sent and its LeftRoom has not come: the room's messages are dropped.
  bool leaving_ = false;
  bool sceneHold_ = false;
  int64_t sceneHoldSinceMs_ = 0;
  std::deque<Message> held_;
  int32_t currentSender_ = 0;
  uint64_t droppedVoice_ = 0;
};

}  // namespace vantor::services::mp
