/*
 * Runs the connections and rooms of a multiplayer server without touching a socket. Receive
 * decodes a body, charges the sender's rate bucket and passes the message to Handle, whose
 * handlers change room state and queue frames through Send. The caller learns from TakeReady which
 * connections have output, fetches it with Drain and reports a lost connection with Disconnected.
 * Rooms hold plain pointers to connections, so Leave must run before one is erased. Tick has to be
 * called regularly for silence checks and lobby lists. No locks are taken here, so calls must not
 * overlap.
 */
#include "services/mp/ServerCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace vantor::services::mp {

namespace {

// Accepts 1 to 16 ASCII letters, digits or underscores. With no slash allowed, the name can't blur
// the "region/name" key that RoomKey builds.
bool IsRoomName(const std::string& name) {
  if (name.empty() || name.size() > 16) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
           ch == '_';
  });
}

// The part after the prefix may have 1 to 64 characters and neither slash nor dot, so a path can't
// lead out of the folder: "VantorPrefabs/Ball_2" passes, "VantorPrefabs/a/b" and the bare prefix
// do not.
bool IsTemplatePath(const std::string& path) {
  static const std::string prefix = "VantorPrefabs/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = path.substr(prefix.size());
  return rest.size() <= 64 && std::all_of(rest.begin(), rest.end(), [](char ch) {
           return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
         });
}

// Encodes once into a shared string, so a message to a whole room sits in many queues without
// being copied.
std::shared_ptr<const std::string> Frame(const Message& m) {
  return std::make_shared<const std::string>(EncodeFrame(m));
}

// Losing one of these costs little, since a newer sample follows; other kinds carry changes that
// are not repeated.
bool IsDroppable(MsgType type) { return type == MsgType::State || type == MsgType::Voice; }

}  // namespace

// The steady clock doesn't jump when the system time is set, which the rate, silence and list
// timers rely on.
int64_t ServerCore::SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ServerCore::ServerCore(ServerLimits limits, Clock clock)
    : limits_(std::move(limits)), clock_(std::move(clock)) {
  // HandleHello takes the first region for a client that names none, so the list must not be
  // empty.
  if (limits_.regions.empty()) limits_.regions.push_back("eu");
  limits_.maxRoomPlayers = std::clamp(limits_.maxRoomPlayers, 1, 64);
  startMs_ = Now();
}

int32_t ServerCore::ServerTime() const {
  // Milliseconds since construction, reduced to 32 bits. The unsigned steps make it wrap: after
  // 2^31 ms, about 24.8 days, the value turns negative and counts up from there.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Now() - startMs_)));
}

// ---- connections -------------------------------------------------------------------------------

void ServerCore::Connect(ConnId id) {
  if (conns_.count(id)) return;
  auto conn = std::make_unique<Conn>();
  conn->id = id;
  conn->lastHeardMs = Now();
  conn->tokens = limits_.burstMessages;
  conn->tokensAtMs = conn->lastHeardMs;
  Conn& c = *conn;
  // Measured before the insertion, so exactly maxConnections fit. One too many is still stored,
  // because its Closing message needs a queue to be drained from; it goes away with Disconnected.
  const bool full = conns_.size() >= limits_.maxConnections;
  conns_.emplace(id, std::move(conn));
  if (full) Close(c, CloseCode::ServerFull, "server full");
}

void ServerCore::Disconnected(ConnId id) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  // Leave takes the connection out of its room's member list first; erasing it before that would
  // leave a dangling pointer there. Its farewell messages may overflow other queues, hence the
  // CloseOverflowed at the end.
  Leave(*it->second);
  conns_.erase(it);
  std::erase(ready_, id);
  CloseOverflowed();
}

void ServerCore::Receive(ConnId id, std::span<const uint8_t> body) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  Conn& c = *it->second;
  if (c.closing) return;
  ++stats_.messagesIn;
  c.lastHeardMs = Now();
  // Decoding comes before the rate check, since the check needs the type; a malformed body closes
  // the connection at any rate.
  DecodeResult decoded = DecodeBody(body, Sender::Client);
  if (!decoded.message) {
    Close(c, CloseCode::ProtocolError, decoded.error);
    return;
  }
  Message& m = *decoded.message;
  if (!AllowByRate(c, m.type)) return;
  if (!c.greeted && m.type != MsgType::Hello && m.type != MsgType::Bye) {
    Close(c, CloseCode::ProtocolError, std::string(MsgTypeName(m.type)) + " before Hello");
    return;
  }
  Handle(c, m);
  // Handlers only mark queues that grew too long. They are closed here, when no member list is
  // being walked any more.
  CloseOverflowed();
}

// Charges one message to the sender's bucket without seeing its body and renews its silence timer.
// False means the caller must not act on it: the connection is unknown, closing or above its rate.
bool ServerCore::Admit(ConnId id) {
  auto it = conns_.find(id);
  if (it == conns_.end() || it->second->closing) return false;
  Conn& c = *it->second;
  ++stats_.messagesIn;
  c.lastHeardMs = Now();
  // Not a droppable kind: a flood of them is closed as any other.
  const bool allowed = AllowByRate(c, MsgType::Ping);
  CloseOverflowed();
  return allowed && !c.closing;
}

void ServerCore::SendFrame(ConnId id, std::string frame) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  // The frame must already be encoded. Pong stands in as a type that Send neither drops nor
  // replaces under pressure.
  Send(*it->second, std::make_shared<const std::string>(std::move(frame)), MsgType::Pong, 0);
  CloseOverflowed();
}

void ServerCore::CloseConnection(ConnId id, CloseCode code, const std::string& reason) {
  auto it = conns_.find(id);
  if (it != conns_.end()) Close(*it->second, code, reason);
}

// A bucket of `burstMessages`, refilled at `messagesPerSecond`. Above the rate, state and voice
// are dropped first; other messages may take the bucket as far below zero as one more burst.
// A connection that empties the bucket and does not let it refill to half within `floodCloseMs`
// is closed.
bool ServerCore::AllowByRate(Conn& c, MsgType type) {
  const int64_t now = Now();
  // Refills for the time passed, up to the burst size: at 50 messages per second, 200 ms add 10
  // tokens.
  c.tokens = std::min(limits_.burstMessages,
                      c.tokens + static_cast<double>(now - c.tokensAtMs) *
                                     limits_.messagesPerSecond / 1000.0);
  c.tokensAtMs = now;
  if (c.tokens >= 1) {
    c.tokens -= 1;
    // Flooding ends once the sender has let the bucket fill up again.
    if (c.tokens >= limits_.burstMessages / 2) c.floodingSinceMs = -1;
    return true;
  }
  // The flood timer starts at the first message that finds less than one token. Later messages
  // don't restart it; -1 means no flood is running.
  if (c.floodingSinceMs < 0) c.floodingSinceMs = now;
  if (now - c.floodingSinceMs >= limits_.floodCloseMs) {
    Close(c, CloseCode::Flooding, "flooding");
    return false;
  }
  // With a burst of 100, a call still passes at -99 tokens and is dropped at -100, while state and
  // voice are dropped as soon as less than one token is left.
  if (IsDroppable(type) || c.tokens <= -limits_.burstMessages) {
    ++stats_.dropped;
    return false;
  }
  c.tokens -= 1;
  return true;
}

// The order matters. Leave tells the room first, then unsent output is discarded to make way for
// the Closing message. That message must be queued before `closing` is set and after `overflowed`
// is cleared, because Send ignores a connection with either flag. The entry stays in conns_ until
// Disconnected.
void ServerCore::Close(Conn& c, CloseCode code, const std::string& reason) {
  if (c.closing) return;
  engine::Log::Info("server: closing connection " + std::to_string(c.id) + ": " + reason);
  Leave(c);
  c.queue.clear();
  c.queuedBytes = 0;
  c.overflowed = false;
  Message m;
  m.type = MsgType::Closing;
  m.code = static_cast<int32_t>(code);
  m.reason = reason.substr(0, kMaxReasonBytes);
  Send(c, m);
  c.closing = true;
}

void ServerCore::CloseAll(CloseCode code, const std::string& reason) {
  // Close never erases from conns_, so the loop's iterator stays valid.
  for (auto& [id, conn] : conns_) Close(*conn, code, reason);
}

// Turns down one request and counts it as dropped; unlike Close it leaves the connection and its
// room membership as they are.
void ServerCore::Refuse(Conn& c, FailCode code, const std::string& reason) {
  ++stats_.dropped;
  Message m;
  m.type = MsgType::Refused;
  m.code = static_cast<int32_t>(code);
  m.reason = reason.substr(0, kMaxReasonBytes);
  Send(c, m);
}

void ServerCore::Tick() {
  const int64_t now = Now();
  std::vector<Conn*> silent;
  for (auto& [id, conn] : conns_)
    if (!conn->closing && now - conn->lastHeardMs >= limits_.silenceMs) silent.push_back(conn.get());
  for (Conn* c : silent) Close(*c, CloseCode::Silent, "no message for " +
                                   std::to_string(limits_.silenceMs / 1000) + " s");

  // Each region's list goes out at most once per roomListPeriodMs. A region changed too early
  // stays in the set, so several changes merge into one list: with a period of 1000 ms, changes
  // 300 and 600 ms after the last list are both sent by the first Tick at or after 1000 ms.
  for (auto it = listChanged_.begin(); it != listChanged_.end();) {
    auto sent = listSentMs_.find(*it);
    if (sent != listSentMs_.end() && now - sent->second < limits_.roomListPeriodMs) {
      ++it;
      continue;
    }
    listSentMs_[*it] = now;
    for (auto& [id, conn] : conns_)
      if (conn->inLobby && !conn->closing && conn->region == *it) SendRoomList(*conn);
    it = listChanged_.erase(it);
  }
  CloseOverflowed();
}

// ---- outbound queues ---------------------------------------------------------------------------

void ServerCore::Send(Conn& c, const Message& m) { Send(c, Frame(m), m.type, m.view); }

void ServerCore::Send(Conn& c, const std::shared_ptr<const std::string>& frame, MsgType type,
                      int64_t view) {
  if (c.closing || c.overflowed) return;
  // Below this level everything is queued. Above it voice is dropped and state samples replace
  // each other, which keeps a slow client from reaching the harder limit of outboundBytes as
  // quickly.
  if (c.queuedBytes > limits_.pressureBytes) {
    if (type == MsgType::VoiceRelay) {
      ++stats_.dropped;
      return;
    }
    if (type == MsgType::StateRelay) {
      // Under pressure only the latest sample of a view waits to be sent.
      for (auto it = c.queue.rbegin(); it != c.queue.rend(); ++it) {
        // The new sample takes the old one's place in the queue, and the byte count is corrected
        // by both sizes: 5000 queued bytes with a 40-byte frame replaced by one of 60 become 5020.
        // If no sample of the view waits, the frame is appended as usual.
        if (it->type == MsgType::StateRelay && it->view == view) {
          c.queuedBytes -= it->frame->size();
          it->frame = frame;
          c.queuedBytes += frame->size();
          ++stats_.dropped;
          return;
        }
      }
    }
  }
  c.queue.push_back({frame, type, view});
  c.queuedBytes += frame->size();
  ++stats_.messagesOut;
  // The flag keeps an id from standing in ready_ twice, however many frames are queued before the
  // caller looks.
  if (!c.listedReady) {
    c.listedReady = true;
    ready_.push_back(c.id);
  }
  if (c.queuedBytes > limits_.outboundBytes && !c.overflowed) {
    // Closed once the current message is handled: closing here would change the room lists
    // that are being walked.
    c.overflowed = true;
    overflowed_.push_back(c.id);
  }
}

// Closing a connection makes it leave its room, and the messages about that can overflow further
// queues. The loop therefore runs until no new ids appear, and the swap keeps the list being
// walked apart from the one being filled. It ends because a closing connection is never marked
// again.
void ServerCore::CloseOverflowed() {
  while (!overflowed_.empty()) {
    std::vector<ConnId> ids;
    ids.swap(overflowed_);
    for (ConnId id : ids) {
      auto it = conns_.find(id);
      if (it != conns_.end()) Close(*it->second, CloseCode::QueueOverflow, "outbound queue full");
    }
  }
}

// Hands over the waiting ids and clears their flags. The caller should drain each one: an id left
// out is listed again only by a later Send, which a closing connection no longer gets.
std::vector<ConnId> ServerCore::TakeReady() {
  std::vector<ConnId> out;
  out.swap(ready_);
  for (ConnId id : out) {
    auto it = conns_.find(id);
    if (it != conns_.end()) it->second->listedReady = false;
  }
  return out;
}

// Appends whole frames to `out`. True tells the caller to shut the connection: it is unknown, or
// it is closing and its last frame has been taken.
bool ServerCore::Drain(ConnId id, std::string& out, size_t maxBytes) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return true;
  Conn& c = *it->second;
  size_t taken = 0;
  while (!c.queue.empty()) {
    const std::string& frame = *c.queue.front().frame;
    // The first frame is taken whatever its size, or one larger than maxBytes would block the
    // queue for good. With maxBytes 1000 and frames of 600 and 500, this call takes 600 and the
    // next one 500.
    if (taken > 0 && taken + frame.size() > maxBytes) break;
    out += frame;
    taken += frame.size();
    // `frame` refers into the queue's front entry, so its size is used before the pop.
    c.queuedBytes -= frame.size();
    c.queue.pop_front();
  }
  // Leftover frames put the id back on the ready list, as no new Send may come to do it.
  if (!c.queue.empty() && !c.listedReady) {
    c.listedReady = true;
    ready_.push_back(c.id);
  }
  return c.closing && c.queue.empty();
}

bool ServerCore::HasQueued(ConnId id) const {
  auto it = conns_.find(id);
  return it != conns_.end() && !it->second->queue.empty();
}

// Safe to walk the members here because Send only marks an overflow and never removes anyone. With
// `except` null everyone gets the message.
void ServerCore::SendToRoom(Room& room, const Message& m, const Conn* except) {
  auto frame = Frame(m);
  for (Conn* member : room.members)
    if (member != except) Send(*member, frame, m.type, m.view);
}

// ---- rooms -------------------------------------------------------------------------------------

std::string ServerCore::RoomKey(const std::string& region, const std::string& name) const {
  return region + "/" + name;
}

// The index in join order, or -1 for a non-member. Positions 0 and 1 are the players, later ones
// spectators. Positions shift: when the member at 0 leaves, the one at 2 moves to 1 and gains a
// player's rights.
int ServerCore::PositionOf(const Room& room, const Conn& c) const {
  for (size_t i = 0; i < room.members.size(); ++i)
    if (room.members[i] == &c) return static_cast<int>(i);
  return -1;
}

ServerCore::Conn* ServerCore::MemberByActor(Room& room, int32_t actor) const {
  for (Conn* member : room.members)
    if (member->actor == actor) return member;
  return nullptr;
}

void ServerCore::MarkListChanged(const std::string& region) { listChanged_.insert(region); }

void ServerCore::SendRoomList(Conn& c) {
  std::vector<const Room*> listed;
  for (const auto& [key, room] : rooms_)
    if (room->region == c.region && room->visible) listed.push_back(room.get());
  // Creation order puts the oldest rooms first, and those are the ones kept when the list is cut
  // at kMaxListedRooms. Closed rooms are listed too, with their `open` flag.
  std::sort(listed.begin(), listed.end(),
            [](const Room* a, const Room* b) { return a->order < b->order; });
  Message m;
  m.type = MsgType::RoomList;
  for (const Room* room : listed) {
    if (m.rooms.size() >= kMaxListedRooms) break;
    m.rooms.push_back({room->name, static_cast<int32_t>(room->members.size()), room->maxPlayers,
                       room->open});
  }
  Send(c, m);
}

// Brings a newcomer up to date. Enter has already added it to the members, so the player list
// includes the newcomer itself.
void ServerCore::SendJoined(Conn& c, Room& room) {
  Message joined;
  joined.type = MsgType::JoinedRoom;
  joined.name = room.name;
  joined.me = c.actor;
  joined.master = room.master;
  for (const Conn* member : room.members)
    joined.players.push_back({member->actor, member->nick, member->props});
  joined.roomProps = room.props;
  joined.maxPlayers = room.maxPlayers;
  joined.open = room.open;
  joined.visible = room.visible;
  Send(c, joined);
  // The live objects with their latest state, then the kept calls, in the order they were kept.
  for (const auto& [view, object] : room.objects) {
    Message created;
    created.type = MsgType::ObjCreated;
    created.from = object.owner;
    created.view = view;
    created.path = object.path;
    created.position = object.position;
    created.rotation = object.rotation;
    // The position and rotation are those of the creation; later movement comes from the last
    // State sample, if there was one.
    created.hasData = object.hasState;
    created.seq = object.seq;
    created.data = object.state;
    Send(c, created);
  }
  for (const KeptCall& call : room.kept) Send(c, call.frame, MsgType::CallRelay, call.view);
}

// The caller must have checked that the connection is in no room and that a seat is free. The
// newcomer gets its snapshot before the others hear of it, and is left out of PlayerEntered
// because it finds itself in the snapshot.
void ServerCore::Enter(Conn& c, Room& room) {
  c.inLobby = false;
  c.room = &room;
  // Numbers only grow and are not reused within a room, so the member list stays sorted by actor
  // and a late message can't be taken for a newer player's.
  c.actor = room.nextActor++;
  c.props.clear();
  room.members.push_back(&c);
  // Zero means that the room has no master yet, so its creator becomes master.
  if (room.master == 0) room.master = c.actor;
  SendJoined(c, room);
  Message entered;
  entered.type = MsgType::PlayerEntered;
  entered.actor = c.actor;
  entered.nick = c.nick;
  SendToRoom(room, entered, &c);
  MarkListChanged(room.region);
}

void ServerCore::Leave(Conn& c) {
  // Leaving a room doesn't lead back to the lobby; the client has to send JoinLobby again to get
  // lists.
  c.inLobby = false;
  Room* room = c.room;
  if (!room) return;
  const int32_t actor = c.actor;
  // Removed before the messages below are sent, so the leaver gets none of them. The actor number
  // was saved above because it is reset here and still needed for the clean-up.
  std::erase(room->members, &c);
  c.room = nullptr;
  c.actor = 0;

  Message left;
  left.type = MsgType::PlayerLeft;
  left.actor = actor;
  left.nick = c.nick;
  left.props = c.props;
  SendToRoom(*room, left);
  c.props.clear();

  for (auto it = room->objects.begin(); it != room->objects.end();) {
    if (it->second.owner != actor) {
      ++it;
      continue;
    }
    Message destroyed;
    destroyed.type = MsgType::ObjDestroyed;
    destroyed.view = it->first;
    SendToRoom(*room, destroyed);
    const int64_t view = it->first;
    // Kept calls on a destroyed object go with it, whoever sent them; otherwise a later joiner
    // would get calls for an object it never receives.
    std::erase_if(room->kept, [view](const KeptCall& k) { return k.view == view; });
    it = room->objects.erase(it);
  }
  // Catches the leaver's remaining kept calls, those on other members' objects or on no object of
  // its own.
  std::erase_if(room->kept, [actor](const KeptCall& k) { return k.from == actor; });

  MarkListChanged(room->region);
  if (room->members.empty()) {
    // This frees the room, so `room` must not be used afterwards; the region was marked as changed
    // beforehand for that reason.
    rooms_.erase(RoomKey(room->region, room->name));
    return;
  }
  if (room->master == actor) {
    // The longest-present member takes over: of actors 1, 2 and 3, actor 2 becomes master when 1
    // leaves.
    room->master = room->members.front()->actor;
    Message master;
    master.type = MsgType::MasterChanged;
    master.actor = room->master;
    SendToRoom(*room, master);
  }
}

// ---- message handlers --------------------------------------------------------------------------

void ServerCore::Handle(Conn& c, Message& m) {
  switch (m.type) {
    case MsgType::Hello: return HandleHello(c, m);
    case MsgType::Ping: {
      Message pong;
      pong.type = MsgType::Pong;
      pong.clientMs = m.clientMs;
      pong.serverMs = ServerTime();
      return Send(c, pong);
    }
    case MsgType::JoinLobby: {
      if (c.room) return Refuse(c, FailCode::NotAllowed, "already in a room");
      c.inLobby = true;
      Message joined;
      joined.type = MsgType::JoinedLobby;
      joined.name = m.name;
      Send(c, joined);
      // A new lobby member gets the list at once instead of waiting for the next change and Tick.
      return SendRoomList(c);
    }
    case MsgType::CreateRoom: return HandleCreate(c, m);
    case MsgType::JoinRoom: return HandleJoin(c, m);
    case MsgType::JoinRandom: return HandleJoinRandom(c);
    case MsgType::LeaveRoom: {
      if (!c.room) return Refuse(c, FailCode::NotAllowed, "not in a room");
      Leave(c);
      Message left;
      left.type = MsgType::LeftRoom;
      return Send(c, left);
    }
    case MsgType::SetNick: {
      // Outside a room the name is just stored, and Enter announces it later. Inside, the sender
      // gets the change back too.
      c.nick = m.nick;
      if (!c.room) return;
      Message changed;
      changed.type = MsgType::NickChanged;
      changed.actor = c.actor;
      changed.nick = c.nick;
      return SendToRoom(*c.room, changed);
    }
    case MsgType::SetProps: return HandleSetProps(c, m);
    case MsgType::Call: return HandleCall(c, m);
    case MsgType::Instantiate: return HandleInstantiate(c, m);
    case MsgType::Destroy: return HandleDestroy(c, m);
    case MsgType::DestroyAll: return HandleDestroyAll(c);
    case MsgType::State:
    case MsgType::Voice: return HandleStream(c, m);
    case MsgType::Bye: {
      Leave(c);
      c.queue.clear();
      c.queuedBytes = 0;
      c.closing = true;
      // No Closing message is queued after Bye. Listing the id makes the caller run Drain, which
      // returns true at once for the empty queue.
      if (!c.listedReady) {
        c.listedReady = true;
        ready_.push_back(c.id);
      }
      return;
    }
    default: return Close(c, CloseCode::ProtocolError, "unexpected message");
  }
}

void ServerCore::HandleHello(Conn& c, const Message& m) {
  if (c.greeted) return Close(c, CloseCode::ProtocolError, "second Hello");
  if (m.protocol != kProtocolVersion) {
    return Close(c, CloseCode::VersionMismatch,
                 "protocol version " + std::to_string(m.protocol) + " is not served; this server speaks " +
                     std::to_string(kProtocolVersion));
  }
  std::string reported;
  if (m.region.empty()) {
    c.region = limits_.regions.front();
    reported = c.region + "/*";
  } else if (std::find(limits_.regions.begin(), limits_.regions.end(), m.region) !=
             limits_.regions.end()) {
    c.region = m.region;
    reported = c.region;
  } else {
    return Close(c, CloseCode::UnknownRegion, "unknown region " + m.region);
  }
  c.greeted = true;
  c.nick = m.nick;
  Message welcome;
  welcome.type = MsgType::Welcome;
  welcome.protocol = kProtocolVersion;
  welcome.regions = limits_.regions;
  welcome.region = reported;
  welcome.serverMs = ServerTime();
  Send(c, welcome);
}

// A refused room request: its failure type, code and reason.
void ServerCore::SendFailure(Conn& c, MsgType type, FailCode code, const std::string& reason) {
  Message failed;
  failed.type = type;
  failed.code = static_cast<int32_t>(code);
  failed.reason = reason;
  Send(c, failed);
}

void ServerCore::HandleCreate(Conn& c, const Message& m) {
  auto fail = [&](FailCode code, const std::string& text) { SendFailure(c, MsgType::CreateFailed, code, text); };
  if (c.room) return fail(FailCode::NotAllowed, "Already in a room");
  if (!IsRoomName(m.name)) return fail(FailCode::BadName, "Bad room name");
  const std::string key = RoomKey(c.region, m.name);
  if (rooms_.count(key)) return fail(FailCode::NameTaken, "A room with this name exists");
  if (rooms_.size() >= limits_.maxRooms) return fail(FailCode::ServerFull, "Server full");
  auto room = std::make_unique<Room>();
  room->region = c.region;
  room->name = m.name;
  room->visible = m.visible;
  room->open = m.open;
  // Zero or less asks for the server's limit. With a limit of 8, a request for 0 gives 8, 4 gives
  // 4 and 20 gives 8.
  room->maxPlayers = m.maxPlayers <= 0 ? limits_.maxRoomPlayers
                                       : std::min(m.maxPlayers, limits_.maxRoomPlayers);
  room->order = nextRoomOrder_++;
  // Taken before the pointer is moved into the map; the room itself stays where it is, so the
  // reference remains valid.
  Room& r = *room;
  rooms_.emplace(key, std::move(room));
  Enter(c, r);
}

// Visibility isn't checked: a hidden room can be joined by anyone in the region who knows its
// name.
void ServerCore::HandleJoin(Conn& c, const Message& m) {
  auto fail = [&](FailCode code, const std::string& text) { SendFailure(c, MsgType::JoinFailed, code, text); };
  if (c.room) return fail(FailCode::NotAllowed, "Already in a room");
  auto it = rooms_.find(RoomKey(c.region, m.name));
  if (it == rooms_.end()) return fail(FailCode::NoSuchRoom, "No room with this name");
  Room& room = *it->second;
  if (!room.open) return fail(FailCode::Closed, "Room closed");
  if (static_cast<int32_t>(room.members.size()) >= room.maxPlayers)
    return fail(FailCode::Full, "Game full");
  Enter(c, room);
}

// Picks the oldest visible, open room of the region with a free seat, so earlier rooms fill up
// first. For a client already in a room the search is skipped and `best` stays null, which leads
// to the refusal.
void ServerCore::HandleJoinRandom(Conn& c) {
  Room* best = nullptr;
  if (!c.room) {
    for (auto& [key, room] : rooms_) {
      if (room->region != c.region || !room->visible || !room->open ||
          static_cast<int32_t>(room->members.size()) >= room->maxPlayers)
        continue;
      if (!best || room->order < best->order) best = room.get();
    }
  }
  if (!best) {
    if (c.room) return SendFailure(c, MsgType::JoinRandomFailed, FailCode::NotAllowed, "Already in a room");
    return SendFailure(c, MsgType::JoinRandomFailed, FailCode::NoRandomMatch, "No match found");
  }
  Enter(c, *best);
}

void ServerCore::HandleSetProps(Conn& c, Message& m) {
  if (!c.room) return Refuse(c, FailCode::NotAllowed, "properties outside a room");
  Room& room = *c.room;
  Props* table = nullptr;
  // Actor 0 addresses the room's table; any other number must be the sender's own.
  if (m.actor == 0) {
    // Room properties come only from the two players, never from a spectator.
    if (PositionOf(room, c) > 1) return Refuse(c, FailCode::NotAllowed, "room properties are the players'");
    table = &room.props;
  } else {
    if (m.actor != c.actor) return Refuse(c, FailCode::NotAllowed, "another player's properties");
    table = &c.props;
  }
  // Works on a copy, so a refused request changes nothing. An empty value deletes its key: {a:1,
  // b:2} with {a:empty, c:3} becomes {b:2, c:3}. The limit applies to the result, so a full table
  // can still swap one key for another.
  Props merged = *table;
  for (const auto& [key, value] : m.props) {
    if (std::holds_alternative<std::monostate>(value)) merged.erase(key);
    else merged[key] = value;
  }
  if (merged.size() > kMaxPropKeys) return Refuse(c, FailCode::BadRequest, "too many properties");
  *table = std::move(merged);
  Message changed;
  changed.type = MsgType::PropsChanged;
  changed.from = c.actor;
  changed.actor = m.actor;
  // Only the changed entries are sent, with deletions still as empty values, and the sender gets
  // them as well.
  changed.props = std::move(m.props);
  SendToRoom(room, changed);
}

void ServerCore::HandleCall(Conn& c, Message& m) {
  if (!c.room) return Refuse(c, FailCode::NotAllowed, "call outside a room");
  Room& room = *c.room;
  Message relay;
  relay.type = MsgType::CallRelay;
  relay.from = c.actor;
  relay.view = m.view;
  relay.method = std::move(m.method);
  relay.args = std::move(m.args);
  switch (m.to) {
    // The sender gets no copy back for All either; only AllViaServer returns the call to it, in
    // the same order as the others see it.
    case CallTarget::All:
    case CallTarget::Others: return SendToRoom(room, relay, &c);
    case CallTarget::AllViaServer: return SendToRoom(room, relay);
    case CallTarget::OthersKept: {
      auto frame = Frame(relay);
      auto same = std::find_if(room.kept.begin(), room.kept.end(), [&](const KeptCall& k) {
        return k.from == c.actor && k.view == relay.view && k.method == relay.method;
      });
      // One call is kept per sender, view and method. A repeat replaces the frame but keeps its
      // old place in the order, so it needs no new slot and works even when the list is full.
      if (same != room.kept.end()) {
        same->frame = frame;
      } else if (room.kept.size() >= limits_.keptCallsPerRoom) {
        // Only the keeping is refused; the members present still get the call below.
        Refuse(c, FailCode::NotAllowed, "too many kept calls");
      } else {
        room.kept.push_back({c.actor, relay.view, relay.method, frame});
      }
      for (Conn* member : room.members)
        if (member != &c) Send(*member, frame, MsgType::CallRelay, relay.view);
      return;
    }
    case CallTarget::Player: {
      Conn* target = MemberByActor(room, m.targetActor);
      if (!target) {
        engine::Log::Info("server: call " + relay.method + " to absent player " +
                          std::to_string(m.targetActor) + " dropped");
        return Refuse(c, FailCode::NotAllowed, "no player " + std::to_string(m.targetActor));
      }
      return Send(*target, relay);
    }
  }
}

void ServerCore::HandleInstantiate(Conn& c, const Message& m) {
  if (!c.room) return Refuse(c, FailCode::NotAllowed, "object outside a room");
  Room& room = *c.room;
  // Each actor has its own block of ids. If the range were 1000, actor 3 could use 3001 to 3999,
  // while 3000 is refused. Blocks don't overlap, so clients can pick ids without asking the
  // server.
  if (m.view / kActorViewRange != c.actor || m.view % kActorViewRange == 0)
    return Refuse(c, FailCode::NotAllowed, "object id outside the sender's range");
  if (room.objects.count(m.view)) return Refuse(c, FailCode::BadRequest, "object id in use");
  if (!IsTemplatePath(m.path)) return Refuse(c, FailCode::BadRequest, "bad template path");
  // The finite test is needed besides the bound, because a comparison with NaN is false and would
  // let it through.
  for (float v : m.position)
    if (!std::isfinite(v) || std::fabs(v) > 10000.f)
      return Refuse(c, FailCode::BadRequest, "position out of range");
  for (float v : m.rotation)
    if (!std::isfinite(v)) return Refuse(c, FailCode::BadRequest, "bad rotation");
  // Members from position 2 on are spectators and may create just the templates listed for them.
  if (PositionOf(room, c) >= 2 &&
      std::find(limits_.spectatorTemplates.begin(), limits_.spectatorTemplates.end(), m.path) ==
          limits_.spectatorTemplates.end())
    return Refuse(c, FailCode::NotAllowed, "spectators create no such object");
  const size_t mine = static_cast<size_t>(std::count_if(
      room.objects.begin(), room.objects.end(),
      [&](const auto& entry) { return entry.second.owner == c.actor; }));
  if (mine >= limits_.objectsPerActor || room.objects.size() >= limits_.objectsPerRoom)
    return Refuse(c, FailCode::NotAllowed, "too many objects");
  // This lookup inserts the entry, so every refusal has to come before it; otherwise a refused
  // request would leave an object behind.
  Object& object = room.objects[m.view];
  object.owner = c.actor;
  object.path = m.path;
  object.position = m.position;
  object.rotation = m.rotation;
  Message created;
  created.type = MsgType::ObjCreated;
  created.from = c.actor;
  created.view = m.view;
  created.path = m.path;
  created.position = m.position;
  created.rotation = m.rotation;
  SendToRoom(room, created, &c);
}

void ServerCore::HandleDestroy(Conn& c, const Message& m) {
  if (!c.room) return Refuse(c, FailCode::NotAllowed, "object outside a room");
  Room& room = *c.room;
  auto it = room.objects.find(m.view);
  // An unknown id and another member's object get the same answer.
  if (it == room.objects.end() || it->second.owner != c.actor)
    return Refuse(c, FailCode::NotAllowed, "not the object's owner");
  room.objects.erase(it);
  // Uses the id from the message, as the iterator is no longer valid after the erase.
  std::erase_if(room.kept, [&](const KeptCall& k) { return k.view == m.view; });
  Message destroyed;
  destroyed.type = MsgType::ObjDestroyed;
  destroyed.view = m.view;
  SendToRoom(room, destroyed);
}

void ServerCore::HandleDestroyAll(Conn& c) {
  if (!c.room) return Refuse(c, FailCode::NotAllowed, "object outside a room");
  Room& room = *c.room;
  if (room.master != c.actor) return Refuse(c, FailCode::NotAllowed, "only the master destroys all");
  // Clears the objects of all members and every kept call, including calls tied to no object, so
  // later joiners start from an empty scene.
  room.objects.clear();
  room.kept.clear();
  Message all;
  all.type = MsgType::AllDestroyed;
  all.from = c.actor;
  SendToRoom(room, all);
}

// Relays state and voice for an object the sender owns. Such messages can still be under way when
// the object is destroyed, for example by the master's DestroyAll, so they are discarded without a
// Refused reply.
void ServerCore::HandleStream(Conn& c, const Message& m) {
  if (!c.room) return;
  Room& room = *c.room;
  auto it = room.objects.find(m.view);
  if (it == room.objects.end() || it->second.owner != c.actor) {
    ++stats_.dropped;
    return;
  }
  Message relay;
  relay.from = c.actor;
  relay.view = m.view;
  relay.seq = m.seq;
  relay.data = m.data;
  if (m.type == MsgType::State) {
    relay.type = MsgType::StateRelay;
    // Just the latest sample is stored, for SendJoined to pass to newcomers. Voice is relayed and
    // not kept.
    it->second.hasState = true;
    it->second.seq = m.seq;
    it->second.state = m.data;
  } else {
    relay.type = MsgType::VoiceRelay;
  }
  SendToRoom(room, relay, &c);
}

// ---- inspection --------------------------------------------------------------------------------

ServerStats ServerCore::Stats() const {
  ServerStats s = stats_;
  // The count includes closing connections that have not been reported as disconnected yet.
  s.connections = conns_.size();
  s.rooms = rooms_.size();
  return s;
}

// Returns the first broken rule as text, or an empty string when all hold. It changes nothing, and
// its cost grows with members, objects and kept calls.
std::string ServerCore::CheckInvariants() const {
  for (const auto& [key, roomPtr] : rooms_) {
    const Room* room = roomPtr.get();
    if (room->members.empty()) return "empty room " + key;
    int32_t last = 0;
    bool masterPresent = false;
    for (const Conn* member : room->members) {
      if (member->room != room) return "member of " + key + " points elsewhere";
      // Starting from 0, this demands positive, strictly rising numbers, which also rules out
      // duplicates. Enter keeps to it by appending members with growing numbers.
      if (member->actor <= last) return "player list of " + key + " out of order";
      last = member->actor;
      masterPresent |= member->actor == room->master;
    }
    if (!masterPresent) return "master of " + key + " absent";
    if (static_cast<int32_t>(room->members.size()) > room->maxPlayers) return "room over full";
    auto present = [&](int32_t actor) {
      return std::any_of(room->members.begin(), room->members.end(),
                         [actor](const Conn* m) { return m->actor == actor; });
    };
    // Leave removes a member's objects and kept calls together with the member, so each owner and
    // sender must still be present.
    for (const auto& [view, object] : room->objects)
      if (!present(object.owner)) return "object owned by an absent player in " + key;
    for (const KeptCall& k : room->kept)
      if (!present(k.from)) return "kept call of an absent player in " + key;
    if (room->kept.size() > limits_.keptCallsPerRoom) return "too many kept calls";
    if (room->objects.size() > limits_.objectsPerRoom) return "too many objects";
  }
  for (const auto& [id, conn] : conns_) {
    if (conn->room && PositionOf(*conn->room, *conn) < 0) return "connection lost from its room";
    // Both Close and the Bye handler run Leave before they set `closing`.
    if (conn->closing && conn->room) return "closing connection still in a room";
  }
  return {};
}

}  // namespace vantor::services::mp
