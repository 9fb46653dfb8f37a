/*
 * Turns messages into length-prefixed MessagePack maps and back, checking everything that arrives.
 * One table lists the fields of each message type and which side may send it; `EncodeFrame` and
 * `DecodeBody` both walk that table, so the two directions stay in step. Incoming bytes pass
 * through `FrameSplitter`, which cuts the stream into bodies, then through a bounded parser that
 * builds a tree, and last through field readers that check kind, size and range. Encoding applies
 * no limits itself: an oversized value is refused by the decoder at the other end.
 */
#include "services/mp/Protocol.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace vantor::services::mp {

namespace {

using json = nlohmann::json;

// ---- fields and the schema of each message type ------------------------------------------------

enum class Field {
  // A new entry needs a key in `KeyOf`, a case in both `EncodeField` and `DecodeField`, and a
  // place in the schemas of the messages that carry it.
  Protocol, App, Region, Regions, Nick, Name, Visible, Open, MaxPlayers, ClientMs, ServerMs, Code,
  Reason, Actor, From, Me, Master, Players, Rooms, Props, PlayerProps, RoomProps, View, Method,
  Args, To, TargetActor, Path, Position, Rotation, Seq, Data,
};

// Keys are unique only within one message, not across the enum: "c" is `ClientMs` or `Code`, "a"
// is `Actor` or `Args`, and "p" is `Props` or `TargetActor`. No schema may hold both fields of
// such a pair, or one would overwrite the other in the map. The key "t" is taken by the message
// type and must stay unused here.
const char* KeyOf(Field field) {
  switch (field) {
    case Field::Protocol: return "pv";
    case Field::App: return "app";
    case Field::Region: return "region";
    case Field::Regions: return "regions";
    case Field::Nick: return "nick";
    case Field::Name: return "n";
    case Field::Visible: return "vis";
    case Field::Open: return "open";
    case Field::MaxPlayers: return "max";
    case Field::ClientMs: return "c";
    case Field::ServerMs: return "st";
    case Field::Code: return "c";
    case Field::Reason: return "msg";
    case Field::Actor: return "a";
    case Field::From: return "f";
    case Field::Me: return "me";
    case Field::Master: return "master";
    case Field::Players: return "players";
    case Field::Rooms: return "r";
    case Field::Props: return "p";
    case Field::PlayerProps: return "props";
    case Field::RoomProps: return "rp";
    case Field::View: return "v";
    case Field::Method: return "m";
    case Field::Args: return "a";
    case Field::To: return "to";
    case Field::TargetActor: return "p";
    case Field::Path: return "path";
    case Field::Position: return "pos";
    case Field::Rotation: return "rot";
    case Field::Seq: return "s";
    case Field::Data: return "d";
  }
  return "?";
}

// One row of the message table: who may send the type and what its map holds. `DecodeBody` refuses
// a type that comes from the wrong side.
struct Schema {
  MsgType type;
  Sender sender;
  std::vector<Field> fields;  // TargetActor and Data are optional, every other field is required
};

const std::vector<Schema>& Schemas() {
  using F = Field;
  // Built once on first use. The order of fields does not change what is accepted, but it decides
  // which missing or bad field is reported first.
  static const std::vector<Schema> schemas = {
      {MsgType::Hello, Sender::Client, {F::Protocol, F::App, F::Region, F::Nick}},
      {MsgType::Ping, Sender::Client, {F::ClientMs}},
      {MsgType::JoinLobby, Sender::Client, {F::Name}},
      {MsgType::CreateRoom, Sender::Client, {F::Name, F::Visible, F::Open, F::MaxPlayers}},
      {MsgType::JoinRoom, Sender::Client, {F::Name}},
      {MsgType::JoinRandom, Sender::Client, {}},
      {MsgType::LeaveRoom, Sender::Client, {}},
      {MsgType::SetNick, Sender::Client, {F::Nick}},
      {MsgType::SetProps, Sender::Client, {F::Actor, F::Props}},
      {MsgType::Call, Sender::Client, {F::View, F::Method, F::Args, F::To, F::TargetActor}},
      {MsgType::Instantiate, Sender::Client, {F::View, F::Path, F::Position, F::Rotation}},
      {MsgType::Destroy, Sender::Client, {F::View}},
      {MsgType::DestroyAll, Sender::Client, {}},
      {MsgType::State, Sender::Client, {F::View, F::Seq, F::Data}},
      {MsgType::Voice, Sender::Client, {F::View, F::Seq, F::Data}},
      {MsgType::Bye, Sender::Client, {}},
      {MsgType::Welcome, Sender::Server, {F::Protocol, F::Regions, F::Region, F::ServerMs}},
      {MsgType::Pong, Sender::Server, {F::ClientMs, F::ServerMs}},
      {MsgType::JoinedLobby, Sender::Server, {F::Name}},
      {MsgType::RoomList, Sender::Server, {F::Rooms}},
      {MsgType::JoinedRoom, Sender::Server,
       {F::Name, F::Me, F::Master, F::Players, F::RoomProps, F::MaxPlayers, F::Open, F::Visible}},
      {MsgType::CreateFailed, Sender::Server, {F::Code, F::Reason}},
      {MsgType::JoinFailed, Sender::Server, {F::Code, F::Reason}},
      {MsgType::JoinRandomFailed, Sender::Server, {F::Code, F::Reason}},
      {MsgType::LeftRoom, Sender::Server, {}},
      {MsgType::PlayerEntered, Sender::Server, {F::Actor, F::Nick, F::PlayerProps}},
      {MsgType::PlayerLeft, Sender::Server, {F::Actor, F::Nick, F::PlayerProps}},
      {MsgType::MasterChanged, Sender::Server, {F::Actor}},
      {MsgType::PropsChanged, Sender::Server, {F::From, F::Actor, F::Props}},
      {MsgType::NickChanged, Sender::Server, {F::Actor, F::Nick}},
      {MsgType::CallRelay, Sender::Server, {F::From, F::View, F::Method, F::Args}},
      {MsgType::ObjCreated, Sender::Server,
       {F::From, F::View, F::Path, F::Position, F::Rotation, F::Data}},
      {MsgType::ObjDestroyed, Sender::Server, {F::View}},
      {MsgType::AllDestroyed, Sender::Server, {F::From}},
      {MsgType::StateRelay, Sender::Server, {F::From, F::View, F::Seq, F::Data}},
      {MsgType::VoiceRelay, Sender::Server, {F::From, F::View, F::Seq, F::Data}},
      {MsgType::Refused, Sender::Server, {F::Code, F::Reason}},
      {MsgType::Closing, Sender::Server, {F::Code, F::Reason}},
  };
  return schemas;
}

// Takes the raw number from the wire, so an unknown type can be looked up before it is ever cast
// to `MsgType`; it gives null for one.
const Schema* FindSchema(int64_t type) {
  for (const Schema& schema : Schemas())
    if (static_cast<int64_t>(schema.type) == type) return &schema;
  return nullptr;
}

// Decides whether a missing field is an error when decoding and whether `HasOptional` is asked
// when encoding, so both sides share one rule.
bool IsOptional(const Schema& schema, Field field) {
  if (field == Field::TargetActor) return true;
  // An object's latest state is optional in ObjCreated; State and Voice always carry a payload.
  return field == Field::Data && schema.type == MsgType::ObjCreated;
}

// ---- encoding ----------------------------------------------------------------------------------

json ValueToJson(const Value& value) {
  // The visitor names every alternative, so adding a kind to `Value` without handling it here
  // fails to compile. Widening a float to double is exact, and `ReadFloat` narrows it back to the
  // same float.
  struct Visitor {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(int32_t v) const { return v; }
    json operator()(int64_t v) const { return v; }
    json operator()(float v) const { return static_cast<double>(v); }
    json operator()(bool v) const { return v; }
    json operator()(const std::string& v) const { return v; }
    json operator()(const Vec3& v) const {
      return json::array({static_cast<double>(v[0]), static_cast<double>(v[1]),
                          static_cast<double>(v[2])});
    }
  };
  return std::visit(Visitor{}, value);
}

// An empty value becomes null, which is how the deletion of a key travels in property changes.
json PropsToJson(const Props& props) {
  json out = json::object();
  for (const auto& [key, value] : props) out[key] = ValueToJson(value);
  return out;
}

template <size_t N>
json FloatsToJson(const std::array<float, N>& values) {
  json out = json::array();
  // Stored as floating-point even for whole numbers such as 1.0, since `ReadFloats` refuses
  // integers.
  for (float v : values) out.push_back(static_cast<double>(v));
  return out;
}

// Payload bytes need not be valid UTF-8, so they travel as the binary kind; `ReadBinary` refuses
// text in its place.
json Binary(const std::string& bytes) {
  return json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Copies one member of the message into its wire form. The shape of each case must match the same
// case in `DecodeField`.
json EncodeField(const Message& m, Field field) {
  switch (field) {
    case Field::Protocol: return m.protocol;
    case Field::App: return m.app;
    case Field::Region: return m.region;
    case Field::Regions: return m.regions;
    case Field::Nick: return m.nick;
    case Field::Name: return m.name;
    case Field::Visible: return m.visible;
    case Field::Open: return m.open;
    case Field::MaxPlayers: return m.maxPlayers;
    case Field::ClientMs: return m.clientMs;
    case Field::ServerMs: return m.serverMs;
    case Field::Code: return m.code;
    case Field::Reason: return m.reason;
    case Field::Actor: return m.actor;
    case Field::From: return m.from;
    case Field::Me: return m.me;
    case Field::Master: return m.master;
    case Field::Players: {
      // Each player is a bare array of actor, nickname and properties. The reader goes by position
      // and demands exactly three elements, so adding one changes the format for both sides.
      json out = json::array();
      for (const PlayerInfo& p : m.players)
        out.push_back(json::array({p.actor, p.nick, PropsToJson(p.props)}));
      return out;
    }
    case Field::Rooms: {
      // Each room is an array of name, player count, maximum and open flag, again read by
      // position.
      json out = json::array();
      for (const RoomInfo& r : m.rooms)
        out.push_back(json::array({r.name, r.players, r.maxPlayers, r.open}));
      return out;
    }
    case Field::Props:
    // Both fields share the `props` member and differ only in their key and in whether the decoder
    // allows null values.
    case Field::PlayerProps: return PropsToJson(m.props);
    case Field::RoomProps: return PropsToJson(m.roomProps);
    case Field::View: return m.view;
    case Field::Method: return m.method;
    case Field::Args: {
      json out = json::array();
      for (const Value& v : m.args) out.push_back(ValueToJson(v));
      return out;
    }
    case Field::To: return static_cast<int32_t>(m.to);
    case Field::TargetActor: return m.targetActor;
    case Field::Path: return m.path;
    case Field::Position: return FloatsToJson(m.position);
    case Field::Rotation: return FloatsToJson(m.rotation);
    case Field::Seq: return m.seq;
    case Field::Data: return Binary(m.data);
  }
  return nullptr;
}

// Called only for fields that `IsOptional` accepts for this message. A target actor is written
// only for a call to one player, and an object's state only when `hasData` is set, so an empty but
// present state still travels.
bool HasOptional(const Message& m, Field field) {
  if (field == Field::TargetActor) return m.to == CallTarget::Player;
  if (field == Field::Data) return m.hasData;
  return true;
}

// ---- the bounded event parse -------------------------------------------------------------------

// Builds a tree from parse events, refusing nesting deeper than kMaxNesting and any declared
// container length that cannot fit in the bytes of the frame.
class BoundedBuilder {
 public:
  // The public methods are the callbacks of nlohmann's SAX interface. Returning false from one of
  // them stops the parse, which lets a limit end the work before the rest of the frame is read.
  explicit BoundedBuilder(size_t frameBytes) : frameBytes_(frameBytes) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const std::string&) { return Put(v); }
  bool string(std::string& v) { return Put(std::move(v)); }
  // Takes only the bytes; a subtype attached to the binary value is dropped.
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(static_cast<std::vector<uint8_t>&>(v)))); }
  bool start_object(std::size_t elements) { return Open(json::object(), elements); }
  bool key(std::string& k) {
    // A single pending key is enough, because `Insert` uses it for the value that follows before
    // any nested object can bring a key of its own.
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t elements) { return Open(json::array(), elements); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // The first error is kept, so a limit reported by `Fail` is not replaced by a later, vaguer
    // parser message.
    if (error_.empty()) error_ = e.what();
    return false;
  }

  json& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }
  // Places a value in the innermost open container, or at the root when none is open, and gives
  // its address there. Null means that a second root value arrived.
  json* Insert(json value) {
    if (stack_.empty()) {
      if (haveRoot_) return nullptr;
      haveRoot_ = true;
      root_ = std::move(value);
      return &root_;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      // Appending may move the array's earlier elements, but those are all closed by now and no
      // pointer on the stack refers to them.
      top.push_back(std::move(value));
      return &top.back();
    }
    // A repeated key overwrites the earlier value, so the last one wins and the map counts the key
    // once.
    json& slot = top[key_];
    slot = std::move(value);
    return &slot;
  }
  bool Put(json value) {
    if (!Insert(std::move(value))) return Fail("more than one value in the frame");
    return true;
  }
  bool Open(json container, std::size_t elements) {
    // Checked before the container is inserted, so the stack never holds more than `kMaxNesting`
    // entries. This bounds the depth of the tree whatever the frame contains.
    if (static_cast<int>(stack_.size()) >= kMaxNesting) return Fail("nesting too deep");
    // Every element needs at least one byte: a longer declared count is a lie.
    if (elements != static_cast<std::size_t>(-1) && elements > frameBytes_)
      return Fail("declared length beyond the frame");
    // The container goes into the tree empty and is filled in place through the pointer pushed
    // below, so closing it only has to pop the stack.
    json* slot = Insert(std::move(container));
    if (!slot) return Fail("more than one value in the frame");
    stack_.push_back(slot);
    return true;
  }
  bool Close() {
    if (stack_.empty()) return Fail("unbalanced container");
    stack_.pop_back();
    return true;
  }

  size_t frameBytes_;
  json root_;
  bool haveRoot_ = false;
  // The open containers from the root inwards. The pointers stay valid because only the innermost
  // one is changed, and a parent grows again only after its child has closed.
  std::vector<json*> stack_;
  std::string key_;
  std::string error_;
};

// ---- checked field readers ---------------------------------------------------------------------

struct Check {
  std::string error;
  bool Fail(const std::string& text) {
    if (error.empty()) error = text;
    return false;
  }
};

// Accepts integers only, never a float with a whole value. On a range failure `out` may already
// have been written, so callers must use it only after true.
bool ReadInt(const json& j, int64_t lo, int64_t hi, int64_t& out) {
  // Tested first because the library's `is_number_integer` is also true for unsigned numbers. A
  // value above the int64 maximum is refused here instead of turning negative in the cast.
  if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(v);
  } else if (j.is_number_integer()) {
    out = j.get<int64_t>();
  } else {
    return false;
  }
  return out >= lo && out <= hi;
}

bool ReadFloat(const json& j, float& out) {
  double v = 0;
  if (j.is_number_float()) v = j.get<double>();
  else if (j.is_number_integer() || j.is_number_unsigned()) v = j.get<double>();
  else return false;
  // The range is checked while the value is still a double, so a number such as 1e300 is refused
  // before the narrowing cast could go out of range.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadText(const json& j, size_t maxBytes, std::string& out) {
  if (!j.is_string()) return false;
  const auto& s = j.get_ref<const std::string&>();
  // The limit counts bytes, not characters: a two-byte letter uses up two of them.
  if (s.size() > maxBytes || !IsValidUtf8(s)) return false;
  out = s;
  return true;
}

template <size_t N>
bool ReadFloats(const json& j, std::array<float, N>& out) {
  // The element count must be exact and each element a floating-point number. On failure the first
  // elements of `out` may already be filled.
  if (!j.is_array() || j.size() != N) return false;
  for (size_t i = 0; i < N; ++i)
    if (!j[i].is_number_float() || !ReadFloat(j[i], out[i])) return false;
  return true;
}

// A property or argument value. Integers take the narrowest of int32 and int64 that holds them.
bool ReadValue(const json& j, size_t maxText, bool allowNil, Value& out) {
  // Null is accepted only where the caller allows it, which is for property changes; call
  // arguments and full property tables refuse it.
  if (j.is_null()) {
    if (!allowNil) return false;
    out = std::monostate{};
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  if (j.is_number_integer() || j.is_number_unsigned()) {
    int64_t v = 0;
    if (!ReadInt(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v))
      return false;
    // 5 is stored as int32 and 3000000000 as int64. The original width is not on the wire, so an
    // int64 argument holding 5 arrives as an int32, and a receiver must not rely on getting the
    // sender's kind back.
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      out = static_cast<int32_t>(v);
    else
      out = v;
    return true;
  }
  if (j.is_number_float()) {
    float f = 0;
    if (!ReadFloat(j, f)) return false;
    out = f;
    return true;
  }
  if (j.is_string()) {
    std::string s;
    if (!ReadText(j, maxText, s)) return false;
    out = std::move(s);
    return true;
  }
  // The only array that counts as a value is a vector of exactly three floats. Objects and binary
  // data fall through to the refusal at the end.
  if (j.is_array()) {
    Vec3 v{};
    if (!ReadFloats(j, v)) return false;
    out = v;
    return true;
  }
  return false;
}

// The number of keys is checked before any is read, and each key must be non-empty, short enough
// and valid UTF-8. Entries read before a failure stay in `out`, which does no harm because
// `DecodeBody` then discards the whole message.
bool ReadProps(const json& j, bool allowNil, Props& out) {
  if (!j.is_object() || j.size() > kMaxPropKeys) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key().empty() || it.key().size() > kMaxPropKeyBytes || !IsValidUtf8(it.key()))
      return false;
    Value v;
    if (!ReadValue(it.value(), kMaxPropTextBytes, allowNil, v)) return false;
    out[it.key()] = std::move(v);
  }
  return true;
}

bool IsMethodName(const std::string& s) {
  if (s.empty() || s.size() > kMaxMethodBytes) return false;
  // The cast to unsigned char is required: `isalnum` is undefined for negative values, which bytes
  // from 0x80 up can be where char is signed.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool ReadBinary(const json& j, size_t maxBytes, std::string& out) {
  if (!j.is_binary()) return false;
  const auto& bytes = j.get_binary();
  if (bytes.size() > maxBytes) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// The int32 limits held as int64, ready to pass as bounds to `ReadInt`; a value that passes them
// can be cast to int32 without loss.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

// Checks one field and stores it in its member of `m`. The message type matters only where one
// field has different rules in different messages. List fields append to `m`, so the caller must
// start with a fresh message.
bool DecodeField(const json& j, Field field, MsgType type, Message& m) {
  int64_t i = 0;
  switch (field) {
    case Field::Protocol:
      if (!ReadInt(j, 0, kI32Max, i)) return false;
      m.protocol = static_cast<int32_t>(i);
      return true;
    case Field::App: return ReadText(j, kMaxAppBytes, m.app);
    case Field::Region: return ReadText(j, kMaxRegionBytes + 2, m.region);
    case Field::Regions:
      // The list length is checked before the loop, so an overlong list costs no copying; the
      // other list fields do the same.
      if (!j.is_array() || j.size() > kMaxRegions) return false;
      for (const json& r : j) {
        std::string s;
        if (!ReadText(r, kMaxRegionBytes, s)) return false;
        m.regions.push_back(std::move(s));
      }
      return true;
    case Field::Nick: return ReadText(j, kMaxNickBytes, m.nick);
    case Field::Name: return ReadText(j, kMaxNameBytes, m.name);
    case Field::Visible:
      if (!j.is_boolean()) return false;
      m.visible = j.get<bool>();
      return true;
    case Field::Open:
      if (!j.is_boolean()) return false;
      m.open = j.get<bool>();
      return true;
    case Field::MaxPlayers:
      // The same 0 to 1024 bounds apply to both counts of each listed room below.
      if (!ReadInt(j, 0, 1024, i)) return false;
      m.maxPlayers = static_cast<int32_t>(i);
      return true;
    case Field::ClientMs:
      return ReadInt(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                     m.clientMs);
    case Field::ServerMs:
      // Negative values are valid here, since the server clock is a 32-bit number that wraps.
      if (!ReadInt(j, kI32Min, kI32Max, i)) return false;
      m.serverMs = static_cast<int32_t>(i);
      return true;
    case Field::Code:
      if (!ReadInt(j, 0, 1000, i)) return false;
      m.code = static_cast<int32_t>(i);
      return true;
    case Field::Reason: return ReadText(j, kMaxReasonBytes, m.reason);
    case Field::Actor:
      // `Actor` and `Master` accept 0, while `From`, `Me`, `TargetActor` and the actors in a
      // player list must be at least 1.
      if (!ReadInt(j, 0, kI32Max, i)) return false;
      m.actor = static_cast<int32_t>(i);
      return true;
    case Field::From:
      if (!ReadInt(j, 1, kI32Max, i)) return false;
      m.from = static_cast<int32_t>(i);
      return true;
    case Field::Me:
      if (!ReadInt(j, 1, kI32Max, i)) return false;
      m.me = static_cast<int32_t>(i);
      return true;
    case Field::Master:
      if (!ReadInt(j, 0, kI32Max, i)) return false;
      m.master = static_cast<int32_t>(i);
      return true;
    case Field::Players:
      if (!j.is_array() || j.size() > kMaxListedPlayers) return false;
      for (const json& p : j) {
        PlayerInfo info;
        // The conditions run from left to right, so the elements are indexed only once the value
        // is known to be an array of three. The actor number is left in `i` for the line after the
        // check.
        if (!p.is_array() || p.size() != 3 || !ReadInt(p[0], 1, kI32Max, i) ||
            !ReadText(p[1], kMaxNickBytes, info.nick) || !ReadProps(p[2], false, info.props))
          return false;
        info.actor = static_cast<int32_t>(i);
        m.players.push_back(std::move(info));
      }
      return true;
    case Field::Rooms:
      if (!j.is_array() || j.size() > kMaxListedRooms) return false;
      for (const json& r : j) {
        RoomInfo info;
        int64_t count = 0, max = 0;
        if (!r.is_array() || r.size() != 4 || !ReadText(r[0], kMaxNameBytes, info.name) ||
            !ReadInt(r[1], 0, 1024, count) || !ReadInt(r[2], 0, 1024, max) ||
            !r[3].is_boolean())
          return false;
        info.players = static_cast<int32_t>(count);
        info.maxPlayers = static_cast<int32_t>(max);
        info.open = r[3].get<bool>();
        m.rooms.push_back(std::move(info));
      }
      return true;
    case Field::Props:
      // Deleting a key (nil) is a request; what the server echoes is the same change.
      return ReadProps(j, type == MsgType::SetProps || type == MsgType::PropsChanged, m.props);
    case Field::PlayerProps: return ReadProps(j, false, m.props);
    case Field::RoomProps: return ReadProps(j, false, m.roomProps);
    case Field::View:
      return ReadInt(j, 1, std::numeric_limits<int64_t>::max(), m.view);
    case Field::Method:
      if (!ReadText(j, kMaxMethodBytes, m.method)) return false;
      // The length and UTF-8 checks come first; this one narrows the name to letters, digits and
      // underscores.
      return IsMethodName(m.method);
    case Field::Args:
      if (!j.is_array() || j.size() > kMaxArgs) return false;
      for (const json& a : j) {
        Value v;
        if (!ReadValue(a, kMaxArgTextBytes, false, v)) return false;
        m.args.push_back(std::move(v));
      }
      return true;
    case Field::To:
      // The range check must come before the cast, as any other number would give a `CallTarget`
      // that no code expects. It has to be widened when a target is added.
      if (!ReadInt(j, 0, 4, i)) return false;
      m.to = static_cast<CallTarget>(i);
      return true;
    case Field::TargetActor:
      if (!ReadInt(j, 1, kI32Max, i)) return false;
      m.targetActor = static_cast<int32_t>(i);
      return true;
    case Field::Path: return ReadText(j, kMaxPathBytes, m.path);
    case Field::Position: return ReadFloats(j, m.position);
    case Field::Rotation: return ReadFloats(j, m.rotation);
    case Field::Seq:
      // Read as int64 so that the upper half of the uint32 range, such as 4000000000, is not
      // mistaken for a negative number.
      if (!ReadInt(j, 0, std::numeric_limits<uint32_t>::max(), i)) return false;
      m.seq = static_cast<uint32_t>(i);
      return true;
    case Field::Data:
      // Presence is recorded apart from the content, so a state of zero bytes stays distinct from
      // no state at all.
      if (type == MsgType::ObjCreated) m.hasData = true;
      // Voice packets and object states have separate size limits, and both directions of a
      // message share the same one.
      return ReadBinary(j, type == MsgType::Voice || type == MsgType::VoiceRelay ? kMaxVoiceBytes
                                                                                 : kMaxStateBytes,
                        m.data);
  }
  return false;
}

}  // namespace

// The names serve in error texts. A relay shares the name of its request, so "Call" alone does not
// tell which side sent the message.
std::string_view MsgTypeName(MsgType type) {
  switch (type) {
    case MsgType::Hello: return "Hello";
    case MsgType::Ping: return "Ping";
    case MsgType::JoinLobby: return "JoinLobby";
    case MsgType::CreateRoom: return "CreateRoom";
    case MsgType::JoinRoom: return "JoinRoom";
    case MsgType::JoinRandom: return "JoinRandom";
    case MsgType::LeaveRoom: return "LeaveRoom";
    case MsgType::SetNick: return "SetNick";
    case MsgType::SetProps: return "SetProps";
    case MsgType::Call: return "Call";
    case MsgType::Instantiate: return "Instantiate";
    case MsgType::Destroy: return "Destroy";
    case MsgType::DestroyAll: return "DestroyAll";
    case MsgType::State: return "State";
    case MsgType::Voice: return "Voice";
    case MsgType::Bye: return "Bye";
    case MsgType::Welcome: return "Welcome";
    case MsgType::Pong: return "Pong";
    case MsgType::JoinedLobby: return "JoinedLobby";
    case MsgType::RoomList: return "RoomList";
    case MsgType::JoinedRoom: return "JoinedRoom";
    case MsgType::CreateFailed: return "CreateFailed";
    case MsgType::JoinFailed: return "JoinFailed";
    case MsgType::JoinRandomFailed: return "JoinRandomFailed";
    case MsgType::LeftRoom: return "LeftRoom";
    case MsgType::PlayerEntered: return "PlayerEntered";
    case MsgType::PlayerLeft: return "PlayerLeft";
    case MsgType::MasterChanged: return "MasterChanged";
    case MsgType::PropsChanged: return "PropsChanged";
    case MsgType::NickChanged: return "NickChanged";
    case MsgType::CallRelay: return "Call";
    case MsgType::ObjCreated: return "ObjCreated";
    case MsgType::ObjDestroyed: return "ObjDestroyed";
    case MsgType::AllDestroyed: return "AllDestroyed";
    case MsgType::StateRelay: return "State";
    case MsgType::VoiceRelay: return "Voice";
    case MsgType::Refused: return "Refused";
    case MsgType::Closing: return "Closing";
  }
  return "unknown";
}

// Builds header and body in one string, ready to send. A type without a schema still gives a
// frame, but one that carries only "t", which `DecodeBody` refuses.
std::string EncodeFrame(const Message& message) {
  const Schema* schema = FindSchema(static_cast<int64_t>(message.type));
  json map = json::object();
  map["t"] = static_cast<int32_t>(message.type);
  if (schema) {
    for (Field field : schema->fields) {
      // Leaving the key out altogether is what marks an optional field as absent; a null in its
      // place would fail the decoder's kind check.
      if (IsOptional(*schema, field) && !HasOptional(message, field)) continue;
      map[KeyOf(field)] = EncodeField(message, field);
    }
  }
  std::vector<uint8_t> body = json::to_msgpack(map);
  std::string frame(kFrameHeaderBytes + body.size(), '\0');
  const auto n = static_cast<uint32_t>(body.size());
  // The length is written lowest byte first, whatever the machine's own byte order. A body of 300
  // bytes (0x012c) gives 2c 01 00 00, and the header itself is not counted.
  for (size_t i = 0; i < 4; ++i) frame[i] = static_cast<char>((n >> (8 * i)) & 0xff);
  std::memcpy(frame.data() + kFrameHeaderBytes, body.data(), body.size());
  return frame;
}

// Takes one body without its header and gives either a complete message or an error text, never a
// half-filled message. `sender` is the side the bytes came from, not the side that is decoding
// them.
DecodeResult DecodeBody(std::span<const uint8_t> body, Sender sender) {
  DecodeResult result;
  if (body.empty() || body.size() > kMaxFrameBytes) {
    result.error = "frame length out of range";
    return result;
  }
  BoundedBuilder builder(body.size());
  bool parsed = false;
  // An exception thrown while the tree is built is turned into an error result, so a bad frame
  // does not unwind into the caller.
  try {
    parsed = json::sax_parse(body.begin(), body.end(), &builder, json::input_format_t::msgpack);
  } catch (const std::exception& e) {
    result.error = std::string("malformed frame: ") + e.what();
    return result;
  }
  if (!parsed) {
    // The builder's own text names the broken limit; the general one is for a parse that stopped
    // without leaving any.
    result.error = builder.error().empty() ? "malformed frame" : builder.error();
    return result;
  }
  const json& root = builder.root();
  if (!root.is_object()) {
    result.error = "frame is not a map";
    return result;
  }
  int64_t typeCode = 0;
  const auto typeIt = root.find("t");
  // The type must be known before anything else can be checked, because it selects the schema that
  // the rest of the map is held to.
  if (typeIt == root.end() || !ReadInt(*typeIt, 0, 1000, typeCode)) {
    result.error = "missing or bad message type";
    return result;
  }
  const Schema* schema = FindSchema(typeCode);
  // A known type from the wrong side is refused just like an unknown one, so a client cannot send
  // a server message such as `Welcome`.
  if (!schema || schema->sender != sender) {
    result.error = "unexpected message type " + std::to_string(typeCode);
    return result;
  }
  Message m;
  m.type = schema->type;
  // Starts at 1 for the "t" key, which is in no schema.
  size_t used = 1;
  for (Field field : schema->fields) {
    const auto it = root.find(KeyOf(field));
    if (it == root.end()) {
      if (IsOptional(*schema, field)) continue;
      result.error = std::string(MsgTypeName(m.type)) + ": missing field " + KeyOf(field);
      return result;
    }
    ++used;
    if (!DecodeField(*it, field, m.type, m)) {
      result.error = std::string(MsgTypeName(m.type)) + ": bad field " + KeyOf(field);
      return result;
    }
  }
  // Every schema field found was counted, so a larger map must hold a key that the schema lacks. A
  // `Ping` has "t" and its client time: used is 2, and a map of three keys is refused.
  if (used != root.size()) {
    // Includes a sender stamp on a client frame: only the server writes `f`.
    result.error = std::string(MsgTypeName(m.type)) + ": unexpected field";
    return result;
  }
  // The schema can only say that the target actor is optional, so the tie to `to` is checked here.
  // The reader refuses an explicit 0, so 0 at this point means that the field was absent.
  if (m.type == MsgType::Call && m.to == CallTarget::Player && m.targetActor == 0) {
    result.error = "Call: a call to one player names no player";
    return result;
  }
  result.message = std::move(m);
  return result;
}

// Accepts pieces of any size, with frames split or joined at will. Consumed bytes are dropped here
// and not in `Next`, so taking many small frames from one piece does not shift the buffer each
// time.
void FrameSplitter::Append(const uint8_t* data, size_t size) {
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536) {
    // The unread rest moves to the front only after more than 65536 consumed bytes have gathered,
    // which limits both the copying and the growth of the buffer.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(reinterpret_cast<const char*>(data), size);
}

// Gives true with a body when a whole frame is there, true with an empty body when more bytes are
// needed, and false when the length is out of range. Callers loop until the body is empty or the
// result is false. The empty body is free to mean "wait" because a length of 0 is refused.
bool FrameSplitter::Next(std::string& body, std::string& error) {
  body.clear();
  if (buffer_.size() - start_ < kFrameHeaderBytes) return true;
  uint32_t n = 0;
  for (size_t i = 0; i < 4; ++i)
    n |= static_cast<uint32_t>(static_cast<uint8_t>(buffer_[start_ + i])) << (8 * i);
  // Checked as soon as the header is complete, so a huge length is refused without waiting for its
  // bytes. The read position stays put, so every later call fails too: once the length is wrong,
  // the next frame's start is unknown.
  if (n == 0 || n > kMaxLinkFrameBytes) {
    error = "frame length " + std::to_string(n) + " out of range";
    return false;
  }
  // The header stays unread as well, and the next call reads it again once more bytes have been
  // appended.
  if (buffer_.size() - start_ - kFrameHeaderBytes < n) return true;
  body.assign(buffer_, start_ + kFrameHeaderBytes, n);
  // With a header of 4 bytes and a body of 10, the position moves on by 14, right to the next
  // header.
  start_ += kFrameHeaderBytes + n;
  return true;
}

// Decodes each character and checks the result, not just the bit patterns. Empty text is valid,
// and so is a zero byte, as it is below 0x80.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    // The lead byte's high bits give the length and its low bits start the code point. A stray
    // continuation byte such as 0x80 matches no pattern and is refused.
    if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A character cut off at the end of the text is refused before the loop could read past it.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: c3 a9 starts with 3 and becomes 3 * 64 + 0x29 =
      // 0xe9.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Refuses characters written longer than needed, so each has one spelling only: c0 80 decodes
    // to 0, which belongs in one byte. Surrogates and values above 0x10ffff are not characters and
    // are refused too.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += len;
  }
  return true;
}

// Only floats and vectors can hold an infinity or a NaN, so every other kind passes. `ReadFloat`
// refuses such numbers on arrival, so this check lets a caller find them before sending.
bool IsFiniteValue(const Value& value) {
  if (const auto* f = std::get_if<float>(&value)) return std::isfinite(*f);
  if (const auto* v = std::get_if<Vec3>(&value))
    return std::isfinite((*v)[0]) && std::isfinite((*v)[1]) && std::isfinite((*v)[2]);
  return true;
}

std::string_view ValueKindName(const Value& value) {
  // The numbers are positions in the `Value` variant, so reordering its alternatives would make
  // these names wrong without any compile error.
  switch (value.index()) {
    case 0: return "nil";
    case 1: return "int32";
    case 2: return "int64";
    case 3: return "float";
    case 4: return "bool";
    case 5: return "text";
    case 6: return "vector3";
  }
  return "?";
}

}  // namespace vantor::services::mp
