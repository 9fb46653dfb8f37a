/*
 * Turns transport events into room state and callbacks, and game requests into encoded messages.
 * Pump polls the transport and hands each decoded message to Handle, which deals with connection
 * messages itself and passes the rest to Apply, or to the held queue during a hold. Apply updates
 * the local copy of the room before it raises the matching callback. The state runs from Idle
 * through Connecting to Ready and InRoom, and Lost brings it back to Idle. Callbacks may
 * disconnect or start a hold, so the loops and follow-up callbacks check the state again.
 */
#include "services/mp/ServiceClient.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

namespace vantor::services::mp {

// The switch has no default, so a compiler can warn when a new cause lacks a name. The final
// return covers values outside the enumeration.
std::string_view DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::ByClient: return "DisconnectByClient";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::ConnectTimedOut: return "ConnectTimedOut";
    case DisconnectCause::ServerSilent: return "ServerSilent";
    case DisconnectCause::ClosedByServer: return "ClosedByServer";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ProtocolError: return "ProtocolError";
    case DisconnectCause::QueueOverflow: return "QueueOverflow";
  }
  return "Unknown";
}

ServiceClient::ServiceClient(std::unique_ptr<Transport> transport, Options options)
    : transport_(std::move(transport)), options_(std::move(options)) {}

// Closes the transport without sending Bye and without raising disconnected.
ServiceClient::~ServiceClient() {
  if (state_ != State::Idle) transport_->Close();
}

int64_t ServiceClient::Now() const {
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Adds the estimated offset to the local clock and keeps the low 32 bits. Going through unsigned
// types makes the wrap well defined: a sum of 2147483648 comes out as -2147483648.
int32_t ServiceClient::ServerTime() const {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Now() + offsetMs_)));
}

// ---- connection --------------------------------------------------------------------------------

void ServiceClient::Connect(const std::string& region) {
  // Reconnecting drops the old connection silently: disconnected is not raised for it. The local
  // player's properties survive and are sent again on the next room join.
  if (state_ != State::Idle) transport_->Close();
  ClearRoom();
  held_.clear();
  samples_.clear();
  state_ = State::Connecting;
  requestedRegion_ = region;
  connectStartMs_ = Now();
  transport_->Open();
}

void ServiceClient::Disconnect() {
  if (state_ == State::Idle) return;
  Message bye;
  bye.type = MsgType::Bye;
  // Bye has to go out before Lost, because Send discards everything once the state is Idle.
  Send(bye);
  transport_->Close();
  Lost(DisconnectCause::ByClient, "");
}

void ServiceClient::Lost(DisconnectCause cause, const std::string& reason) {
  // A second loss is ignored, so one connection reports its end once even if several failures
  // follow each other.
  if (state_ == State::Idle) return;
  if (cause != DisconnectCause::ByClient) transport_->Close();
  // Set before ClearRoom, which would otherwise turn InRoom into Ready.
  state_ = State::Idle;
  ClearRoom();
  held_.clear();
  roomList_.clear();
  engine::Log::Info("service: disconnected (" + std::string(DisconnectCauseName(cause)) +
                    (reason.empty() ? "" : ": " + reason) + ")");
  // Raised last, so that handlers already see the idle state, an empty room and no held messages.
  disconnected.Invoke(cause, reason);
}

// Resets what belongs to one room, including the view id counter and the leaving flag. Held
// messages and the local player's own table are left alone, since both can outlive the room.
void ServiceClient::ClearRoom() {
  room_ = RoomState{};
  leaving_ = false;
  objects_.clear();
  nextViewCounter_ = 0;
  if (state_ == State::InRoom) state_ = State::Ready;
}

void ServiceClient::Send(const Message& m) {
  // Requests made while Idle vanish without an error. Connecting is let through because Hello is
  // sent in that state.
  if (state_ == State::Idle) return;
  transport_->Send(EncodeFrame(m));
}

void ServiceClient::Pump() {
  if (state_ == State::Idle) return;
  for (TransportEvent& event : transport_->Poll()) {
    // An earlier event in this batch, or a callback it raised, may have ended the connection. The
    // remaining events are then skipped.
    if (state_ == State::Idle) break;
    switch (event.kind) {
      case TransportEvent::Kind::Connected: {
        lastHeardMs_ = Now();
        Message hello;
        hello.type = MsgType::Hello;
        hello.protocol = kProtocolVersion;
        hello.app = options_.app.substr(0, kMaxAppBytes);
        hello.region = requestedRegion_;
        hello.nick = options_.nick.substr(0, kMaxNickBytes);
        Send(hello);
        break;
      }
      case TransportEvent::Kind::Frame: {
        lastHeardMs_ = Now();
        DecodeResult decoded = DecodeBody(
            {reinterpret_cast<const uint8_t*>(event.data.data()), event.data.size()}, Sender::Server);
        // A body that cannot be decoded ends the connection; it is not skipped.
        if (!decoded.message) {
          Lost(DisconnectCause::ProtocolError, decoded.error);
          break;
        }
        Handle(*decoded.message);
        break;
      }
      case TransportEvent::Kind::Failed:
        Lost(DisconnectCause::ConnectFailed, event.data);
        break;
      case TransportEvent::Kind::Timeout:
        Lost(DisconnectCause::ConnectTimedOut, event.data);
        break;
      case TransportEvent::Kind::Closed:
        Lost(DisconnectCause::ConnectionLost, event.data);
        break;
    }
  }
  if (state_ == State::Idle) return;
  const int64_t now = Now();
  // The connect limit covers both opening the transport and waiting for Welcome, as only Welcome
  // leaves this state. Pings and the silence check start after that.
  if (state_ == State::Connecting) {
    if (now - connectStartMs_ >= options_.connectTimeoutMs)
      Lost(DisconnectCause::ConnectTimedOut, "no answer from the server");
    return;
  }
  // Checked after polling, so messages that piled up during a long frame count as heard before the
  // silence is measured.
  if (now - lastHeardMs_ >= options_.silenceMs) {
    Lost(DisconnectCause::ServerSilent, "nothing from the server for " +
                                            std::to_string(options_.silenceMs / 1000) + " s");
    return;
  }
  // Welcome sets the last ping time to 0, so the first ping normally goes out in the same Pump and
  // the clock estimate improves early.
  if (now - lastPingMs_ >= options_.pingPeriodMs) {
    lastPingMs_ = now;
    Message ping;
    ping.type = MsgType::Ping;
    ping.clientMs = now;
    Send(ping);
  }
  // Only the scene hold expires. An explicit pause still keeps the messages held.
  if (sceneHold_ && now - sceneHoldSinceMs_ >= options_.sceneHoldLimitMs) {
    engine::Log::Warning("service: the new scene did not arrive within " +
                         std::to_string(options_.sceneHoldLimitMs / 1000) + " s; held messages released");
    sceneHold_ = false;
  }
  if (!Holding()) ReleaseHeld();
}

void ServiceClient::OnPong(const Message& m) {
  const int64_t now = Now();
  const int64_t rtt = std::max<int64_t>(0, now - m.clientMs);
  // The offset of the sample with the lowest round trip among the last eight.
  samples_.push_back({rtt, static_cast<int64_t>(m.serverMs) + rtt / 2 - now});
  if (samples_.size() > 8) samples_.pop_front();
  const auto best = std::min_element(samples_.begin(), samples_.end(),
                                     [](const TimeSample& a, const TimeSample& b) { return a.rtt < b.rtt; });
  offsetMs_ = best->offset;
  // The first sample is taken as it is, later ones weigh a fifth: 100 followed by 50 gives 90.
  smoothedRtt_ = samples_.size() == 1 ? static_cast<double>(rtt) : smoothedRtt_ * 0.8 + rtt * 0.2;
}

// ---- incoming ----------------------------------------------------------------------------------

bool ServiceClient::IsHeldType(MsgType type) const {
  switch (type) {
    case MsgType::Welcome:
    case MsgType::Pong:
    case MsgType::Closing:
      return false;
    default:
      return true;
  }
}

void ServiceClient::Handle(Message& m) {
  switch (m.type) {
    case MsgType::Pong: return OnPong(m);
    // Accepted in any state, even before Welcome, since a server at its connection limit answers a
    // new connection with Closing.
    case MsgType::Closing: {
      const auto code = static_cast<CloseCode>(m.code);
      return Lost(code == CloseCode::QueueOverflow ? DisconnectCause::QueueOverflow
                                                   : DisconnectCause::ClosedByServer,
                  m.reason);
    }
    case MsgType::Welcome: {
      if (state_ != State::Connecting) return Lost(DisconnectCause::ProtocolError, "second Welcome");
      state_ = State::Ready;
      region_ = m.region;
      regions_ = m.regions;
      // A first estimate that ignores travel time. The first Pong replaces it.
      offsetMs_ = static_cast<int64_t>(m.serverMs) - Now();
      lastPingMs_ = 0;
      regionListReceived.Invoke(regions_);
      // A regionListReceived handler may have disconnected, so readiness is announced only if the
      // state still stands.
      if (state_ == State::Ready) readyForMatchmaking.Invoke();
      return;
    }
    default: break;
  }
  if (state_ == State::Connecting) return Lost(DisconnectCause::ProtocolError, "message before Welcome");
  // While older messages wait, new ones queue behind them even if no hold is on; applying them
  // directly would break the server's order.
  if (Holding() || !held_.empty()) return Hold(std::move(m));
  Apply(m);
}

void ServiceClient::Hold(Message m) {
  // Voice is live: what arrives during a hold would be stale when released, so it is not kept.
  if (m.type == MsgType::VoiceRelay) return;
  // The newer sample takes the older one's place in the queue. State 1 of view 7, a call, then
  // state 2 of view 7 leaves state 2 followed by the call. Merging comes before the limit check,
  // so a full queue can still take such an update.
  if (m.type == MsgType::StateRelay) {
    for (Message& held : held_) {
      if (held.type == MsgType::StateRelay && held.view == m.view) {
        held = std::move(m);
        return;
      }
    }
  }
  if (held_.size() >= options_.holdLimit) {
    Lost(DisconnectCause::QueueOverflow,
         "more than " + std::to_string(options_.holdLimit) + " messages held");
    return;
  }
  held_.push_back(std::move(m));
}

void ServiceClient::ReleaseHeld() {
  // The conditions are tested for each message because a callback can pause again, start a scene
  // hold or disconnect. What is left then stays queued, or was cleared by the loss.
  while (!held_.empty() && !Holding() && state_ != State::Idle) {
    // Moved out and removed before it is applied, since a callback that disconnects clears the
    // queue.
    Message m = std::move(held_.front());
    held_.pop_front();
    Apply(m);
  }
}

void ServiceClient::PauseDispatch() { paused_ = true; }

// Raises the callbacks of released messages inside this call, without waiting for the next Pump.
// Nothing is released while a scene hold is still on.
void ServiceClient::ResumeDispatch() {
  paused_ = false;
  ReleaseHeld();
}

void ServiceClient::HoldForScene() {
  sceneHold_ = true;
  sceneHoldSinceMs_ = Now();
}

void ServiceClient::EndSceneHold() {
  sceneHold_ = false;
  ReleaseHeld();
}

const PlayerInfo* ServiceClient::FindPlayer(int32_t actor) const {
  for (const PlayerInfo& p : room_.players)
    if (p.actor == actor) return &p;
  return nullptr;
}

// The local player's entry in the player list keeps its properties. With the own table empty, the
// next room join sends no properties.
void ServiceClient::ForgetLocalProps() {
  localProps_.clear();
  room_.props.clear();
}

std::optional<Value> ServiceClient::PlayerProp(int32_t actor, const std::string& key) const {
  const PlayerInfo* p = FindPlayer(actor);
  if (!p) return std::nullopt;
  // The local player's values come from the own table, which changes at once on a local write.
  // Outside a room the lookup has already failed, even for the local player.
  const Props& props = actor == room_.me ? localProps_ : p->props;
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  return it->second;
}

namespace {
// Applies a change set key by key, where an empty value deletes. {a: 1, b: 2} changed by {b: nil,
// c: 3} becomes {a: 1, c: 3}; deleting an absent key does nothing.
void Merge(Props& table, const Props& changed) {
  for (const auto& [key, value] : changed) {
    if (std::holds_alternative<std::monostate>(value)) table.erase(key);
    else table[key] = value;
  }
}
}  // namespace

void ServiceClient::Apply(Message& m) {
  switch (m.type) {
    case MsgType::JoinedLobby: return joinedLobby.Invoke(m.name);
    case MsgType::RoomList:
      roomList_ = m.rooms;
      return roomListUpdated.Invoke(roomList_);
    case MsgType::JoinedRoom: {
      // Clears whatever an earlier room left, including the leaving flag, which would otherwise
      // drop this room's messages.
      ClearRoom();
      state_ = State::InRoom;
      room_.name = m.name;
      room_.visible = m.visible;
      room_.open = m.open;
      room_.maxPlayers = m.maxPlayers;
      room_.me = m.me;
      room_.master = m.master;
      room_.players = m.players;
      room_.props = m.roomProps;
      // This player's table travels with it into every room it joins.
      if (!localProps_.empty()) {
        Message props;
        props.type = MsgType::SetProps;
        props.actor = room_.me;
        props.props = localProps_;
        Send(props);
      }
      return joinedRoom.Invoke();
    }
    case MsgType::CreateFailed: return createRoomFailed.Invoke(m.code, m.reason);
    case MsgType::JoinFailed: return joinRoomFailed.Invoke(m.code, m.reason);
    case MsgType::JoinRandomFailed: return joinRandomFailed.Invoke(m.code, m.reason);
    case MsgType::LeftRoom:
      ClearRoom();
      leftRoom.Invoke();
      if (state_ == State::Ready) readyForMatchmaking.Invoke();
      return;
    case MsgType::Refused:
      engine::Log::Info("service: refused: " + m.reason);
      return refused.Invoke(m.code, m.reason);
    default: break;
  }
  // The test sits here and not in Handle so that messages held before a LeaveRoom are dropped too
  // when they are released.
  if (!InRoom() || leaving_) return;  // a room message of a room left or being left
  switch (m.type) {
    case MsgType::PlayerEntered: {
      PlayerInfo p{m.actor, m.nick, m.props};
      // The binary search relies on the list being ordered by entry number, and inserting at its
      // result keeps that order. A player already listed is ignored without a callback.
      auto at = std::lower_bound(room_.players.begin(), room_.players.end(), p.actor,
                                 [](const PlayerInfo& q, int32_t a) { return q.actor < a; });
      if (at != room_.players.end() && at->actor == p.actor) return;
      room_.players.insert(at, p);
      return playerEntered.Invoke(p);
    }
    case MsgType::PlayerLeft: {
      auto at = std::find_if(room_.players.begin(), room_.players.end(),
                             [&](const PlayerInfo& q) { return q.actor == m.actor; });
      if (at == room_.players.end()) return;
      // Copied before the erase, because handlers receive the player's data after the entry is
      // gone.
      const PlayerInfo p = *at;
      room_.players.erase(at);
      return playerLeft.Invoke(p);
    }
    case MsgType::MasterChanged:
      room_.master = m.actor;
      return masterChanged.Invoke(m.actor);
    case MsgType::NickChanged:
      for (PlayerInfo& p : room_.players)
        if (p.actor == m.actor) p.nick = m.nick;
      return;
    case MsgType::PropsChanged: {
      if (m.actor == 0) {
        Merge(room_.props, m.props);
      } else {
        for (PlayerInfo& p : room_.players)
          if (p.actor == m.actor) Merge(p.props, m.props);
      }
      currentSender_ = m.from;
      // Handlers get only the changed keys, with deletions as empty values, after the table has
      // been updated.
      propsChanged.Invoke(m.actor, m.props, m.from);
      currentSender_ = 0;
      return;
    }
    case MsgType::CallRelay: {
      IncomingCall call{m.from, m.view, std::move(m.method), std::move(m.args)};
      currentSender_ = call.from;
      callReceived.Invoke(call);
      currentSender_ = 0;
      return;
    }
    case MsgType::ObjCreated: {
      NetObject object{m.from, m.view, m.path, m.position, m.rotation, m.hasData, m.data};
      // Handlers get the local copy, so destroying the object from within the callback does not
      // invalidate their argument.
      objects_[m.view] = object;
      return objectCreated.Invoke(object);
    }
    case MsgType::ObjDestroyed:
      // An object that Destroy has already removed here raises no callback when the server's
      // message arrives.
      if (objects_.erase(m.view) == 0) return;
      return objectDestroyed.Invoke(m.view);
    case MsgType::AllDestroyed:
      objects_.clear();
      return allDestroyed.Invoke(m.from);
    case MsgType::StateRelay:
      // Keeps the latest state with the object for later readers. The callback is raised for
      // unknown views as well, and the sequence number is passed on without being compared.
      if (auto it = objects_.find(m.view); it != objects_.end()) {
        it->second.hasState = true;
        it->second.state = m.data;
      }
      currentSender_ = m.from;
      stateReceived.Invoke(m.from, m.view, m.seq, m.data);
      currentSender_ = 0;
      return;
    case MsgType::VoiceRelay:
      return voiceReceived.Invoke(m.from, m.view, m.seq, m.data);
    default:
      return;
  }
}

// ---- requests ----------------------------------------------------------------------------------

void ServiceClient::JoinLobby(const std::string& name) {
  Message m;
  m.type = MsgType::JoinLobby;
  m.name = name.substr(0, kMaxNameBytes);
  Send(m);
}

void ServiceClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  Message m;
  m.type = MsgType::CreateRoom;
  m.name = name.substr(0, kMaxNameBytes);
  m.visible = options.visible;
  m.open = options.open;
  // Out-of-range values are bounded, not refused: 100 becomes 64 and -5 becomes 0.
  m.maxPlayers = std::clamp(options.maxPlayers, 0, 64);
  Send(m);
}

void ServiceClient::JoinRoom(const std::string& name) {
  Message m;
  m.type = MsgType::JoinRoom;
  m.name = name.substr(0, kMaxNameBytes);
  Send(m);
}

void ServiceClient::JoinRandomRoom() {
  Message m;
  m.type = MsgType::JoinRandom;
  Send(m);
}

void ServiceClient::LeaveRoom() {
  // The state stays InRoom until LeftRoom is applied, and the flag drops room messages in between.
  // Outside a room it stays false, though the request is still sent.
  leaving_ = InRoom();
  Message m;
  m.type = MsgType::LeaveRoom;
  Send(m);
}

void ServiceClient::SetNickName(const std::string& nick) {
  // Stored in the options too, so a name set while disconnected goes out with the next Hello.
  options_.nick = nick.substr(0, kMaxNickBytes);
  Message m;
  m.type = MsgType::SetNick;
  m.nick = options_.nick;
  Send(m);
}

void ServiceClient::SetRoomProps(const Props& changed) {
  if (!InRoom() || changed.empty()) return;
  // The local copy changes at once, without waiting for the server and without raising
  // propsChanged.
  Merge(room_.props, changed);
  Message m;
  m.type = MsgType::SetProps;
  m.actor = 0;
  m.props = changed;
  Send(m);
}

void ServiceClient::SetLocalPlayerProps(const Props& changed) {
  if (changed.empty()) return;
  Merge(localProps_, changed);
  if (!InRoom()) return;  // sent on joining a room
  // The player list holds a second copy of the local player's table, which has to follow the
  // first.
  for (PlayerInfo& p : room_.players)
    if (p.actor == room_.me) Merge(p.props, changed);
  Message m;
  m.type = MsgType::SetProps;
  m.actor = room_.me;
  m.props = changed;
  Send(m);
}

void ServiceClient::Call(int64_t view, const std::string& method, CallTarget target,
                         const std::vector<Value>& args, int32_t player) {
  if (!InRoom()) return;
  Message m;
  m.type = MsgType::Call;
  m.view = view;
  m.method = method;
  m.to = target;
  m.args = args;
  m.targetActor = player;
  Send(m);
}

// The counter runs from 1 to the range size minus 1 and then starts again at 1, so the id never
// spills into the next player's range. If the range were 1000, player 3 would get 3001 to 3999,
// then 3001.
int64_t ServiceClient::AllocateViewId() {
  nextViewCounter_ = nextViewCounter_ % (kActorViewRange - 1) + 1;
  return static_cast<int64_t>(room_.me) * kActorViewRange + nextViewCounter_;
}

void ServiceClient::Instantiate(int64_t view, const std::string& path, const Vec3& position,
                                const Quat& rotation) {
  if (!InRoom()) return;
  // Recorded as owned by this client before the server answers; objectCreated is not raised here.
  objects_[view] = NetObject{room_.me, view, path, position, rotation, false, {}};
  Message m;
  m.type = MsgType::Instantiate;
  m.view = view;
  m.path = path;
  m.position = position;
  m.rotation = rotation;
  Send(m);
}

void ServiceClient::Destroy(int64_t view) {
  if (!InRoom()) return;
  objects_.erase(view);
  Message m;
  m.type = MsgType::Destroy;
  m.view = view;
  Send(m);
}

// Unlike Destroy, this leaves the local objects in place until the server's AllDestroyed is
// applied.
void ServiceClient::DestroyAll() {
  if (!InRoom()) return;
  Message m;
  m.type = MsgType::DestroyAll;
  Send(m);
}

// Oversized data is dropped without a report. The object's stored state is not updated by the
// sender's own samples.
void ServiceClient::SendState(int64_t view, uint32_t seq, const std::string& data) {
  if (!InRoom() || data.size() > kMaxStateBytes) return;
  Message m;
  m.type = MsgType::State;
  m.view = view;
  m.seq = seq;
  m.data = data;
  Send(m);
}

bool ServiceClient::SendVoice(int64_t view, uint32_t seq, const std::string& data) {
  if (!InRoom() || data.empty() || data.size() > kMaxVoiceBytes) return false;
  // Live sound is worth nothing late: while the link is backed up, voice waits for nothing.
  if (transport_->QueuedBytes() > kVoiceBacklogBytes) {
    ++droppedVoice_;
    return false;
  }
  Message m;
  m.type = MsgType::Voice;
  m.view = view;
  m.seq = seq;
  m.data = data;
  Send(m);
  return true;
}

}  // namespace vantor::services::mp
