#pragma once
// The multiplayer service's wire protocol. A frame is a 4-byte little-endian length N
// (1 <= N <= 65 536) followed by one MessagePack map with short keys. The decoder is a depth- and
// length-limited event parse: outside input never reaches a recursive tree parser, and every field
// is checked for its type and range before a Message is returned.
//
// This file depends on nothing but the standard library and the JSON/MessagePack library, so a
// fuzz target can link it alone.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantor::services::mp {

constexpr int32_t kProtocolVersion = 1;
constexpr size_t kMaxFrameBytes = 65536;
// The largest frame a link carries: the cloud's messages, which share the links, may be larger.
constexpr size_t kMaxLinkFrameBytes = 96 * 1024;
constexpr size_t kFrameHeaderBytes = 4;
constexpr int kMaxNesting = 8;

constexpr size_t kMaxAppBytes = 32;
constexpr size_t kMaxRegionBytes = 16;
constexpr size_t kMaxNickBytes = 24;
constexpr size_t kMaxNameBytes = 32;   // lobby and room names (the server narrows room names)
constexpr size_t kMaxMethodBytes = 64;
constexpr size_t kMaxPathBytes = 80;
constexpr size_t kMaxReasonBytes = 256;
constexpr size_t kMaxPropKeyBytes = 32;
constexpr size_t kMaxPropTextBytes = 256;
constexpr size_t kMaxPropKeys = 32;
constexpr size_t kMaxArgTextBytes = 1024;
constexpr size_t kMaxArgs = 8;
constexpr size_t kMaxStateBytes = 1024;
constexpr size_t kMaxVoiceBytes = 2048;
constexpr size_t kMaxRegions = 32;
constexpr size_t kMaxListedRooms = 512;
constexpr size_t kMaxListedPlayers = 64;

// Instantiated objects' view ids are actor * kActorViewRange + counter; scene views are smaller.
constexpr int64_t kActorViewRange = 1000000;

enum class MsgType : int32_t {
  // client -> server
  Hello = 1, Ping = 2, JoinLobby = 3, CreateRoom = 4, JoinRoom = 5, JoinRandom = 6, LeaveRoom = 7,
  SetNick = 8, SetProps = 9, Call = 10, Instantiate = 11, Destroy = 12, DestroyAll = 13, State = 14,
  Voice = 15, Bye = 16,
  // server -> client
  Welcome = 101, Pong = 102, JoinedLobby = 103, RoomList = 104, JoinedRoom = 105,
  CreateFailed = 106, JoinFailed = 107, JoinRandomFailed = 108, LeftRoom = 109,
  PlayerEntered = 110, PlayerLeft = 111, MasterChanged = 112, PropsChanged = 113,
  NickChanged = 114, CallRelay = 115, ObjCreated = 116, ObjDestroyed = 117, AllDestroyed = 118,
  StateRelay = 119, VoiceRelay = 120, Refused = 121, Closing = 122,
};
std::string_view MsgTypeName(MsgType type);

// Who receives a remote call.
enum class CallTarget : int32_t { All = 0, Others = 1, AllViaServer = 2, OthersKept = 3, Player = 4 };

// Failure codes of the room operations and refusals.
enum class FailCode : int32_t {
  Full = 1, NoSuchRoom = 2, Closed = 3, NameTaken = 4, BadName = 5, NoRandomMatch = 6,
  ServerFull = 7, NotAllowed = 8, BadRequest = 9,
};

// Why the server closes a connection (the `Closing` message).
enum class CloseCode : int32_t {
  Shutdown = 1, ProtocolError = 2, Flooding = 3, QueueOverflow = 4, Silent = 5,
  VersionMismatch = 6, ServerFull = 7, UnknownRegion = 8,
};

using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>;
// A typed value of a property or a call argument. An empty value (nil) deletes a property.
using Value = std::variant<std::monostate, int32_t, int64_t, float, bool, std::string, Vec3>;
using Props = std::map<std::string, Value>;

struct PlayerInfo {
  int32_t actor = 0;
  std::string nick;
  Props props;
  bool operator==(const PlayerInfo&) const = default;
};

struct RoomInfo {
  std::string name;
  int32_t players = 0;
  int32_t maxPlayers = 0;
  bool open = true;
  bool operator==(const RoomInfo&) const = default;
};

// One decoded message. Only the fields of its type are meaningful.
struct Message {
  MsgType type = MsgType::Ping;
  int32_t protocol = 0;             // pv
  std::string app;                  // app
  std::string region;               // region
  std::vector<std::string> regions; // regions
  std::string nick;                 // nick
  std::string name;                 // n: lobby or room name
  bool visible = true;              // vis
  bool open = true;                 // open
  int32_t maxPlayers = 0;           // max
  int64_t clientMs = 0;             // c (Ping, Pong)
  int32_t serverMs = 0;             // st
  int32_t code = 0;                 // c (failures, refusals, closing)
  std::string reason;               // msg
  int32_t actor = 0;                // a: props table (0 = room), player entered/left, new master
  int32_t from = 0;                 // f: the sender stamped by the server
  int32_t me = 0;                   // me
  int32_t master = 0;               // master
  std::vector<PlayerInfo> players;  // players
  std::vector<RoomInfo> rooms;      // r
  Props props;                      // p (SetProps, PropsChanged), props (player entered/left)
  Props roomProps;                  // rp
  int64_t view = 0;                 // v
  std::string method;               // m
  std::vector<Value> args;          // a (calls)
  CallTarget to = CallTarget::All;  // to
  int32_t targetActor = 0;          // p (calls to one player)
  std::string path;                 // path
  Vec3 position{};                  // pos
  Quat rotation{0, 0, 0, 1};        // rot
  uint32_t seq = 0;                 // s
  std::string data;                 // d (state and voice payloads, the latest state of an object)
  bool hasData = false;

  bool operator==(const Message&) const = default;
};

// Which side wrote the frame: the decoder accepts only that side's message types, and a client
// frame carrying a sender stamp is refused.
enum class Sender { Client, Server };

struct DecodeResult {
  std::optional<Message> message;
  std::string error;  // set when message is empty
};

// Encodes a message as a whole frame (length header included).
std::string EncodeFrame(const Message& message);
// Decodes one frame body (without its length header).
DecodeResult DecodeBody(std::span<const uint8_t> body, Sender sender);

// Splits a byte stream into frame bodies. A declared length of 0 or above kMaxLinkFrameBytes is an error
// the caller answers by closing the connection.
class FrameSplitter {
 public:
  void Append(const uint8_t* data, size_t size);
  // The next complete body, if any. Returns false with `error` set on a bad header.
  bool Next(std::string& body, std::string& error);

 private:
  std::string buffer_;
  size_t start_ = 0;
};

// Checks that text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
bool IsFiniteValue(const Value& value);
// "int32", "text", ...: the kind names used in log lines.
std::string_view ValueKindName(const Value& value);

}  // namespace vantor::services::mp
