#pragma once
// The cloud service's messages. Each is one MessagePack map with short keys, carried in the same
// frames as the multiplayer messages (a 4-byte little-endian length, then the map); the cloud's
// type numbers are their own range (200 and up). The decoder checks the nesting while it scans,
// before any tree is built, and then every field's type and length.
//
// This file depends only on the standard library, the JSON/MessagePack library, the nesting scan
// of DataPath.h and the UTF-8 check of the multiplayer codec, so a fuzz target can link them alone.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace vantor::services::cloud {

enum class CloudType : int32_t {
  // client -> server
  Hello = 201,          // dev: this client's device id
  SignIn = 202,         // id, e, s (password)
  SignInToken = 203,    // id, e, s (sign-in token)
  SignOut = 204,
  CreateUser = 205,     // id, e, s (password)
  SendVerify = 206,     // id
  SendReset = 207,      // id, e
  UpdateProfile = 208,  // id, n
  IssueToken = 209,     // id
  RevokeToken = 210,    // id, s
  Get = 211,            // id, path
  Update = 212,         // id, w: {path: raw JSON}
  Listen = 213,         // id (the listener), path
  Unlisten = 214,       // id
  PushSubscribe = 215,
  Ping = 216,           // keeps a quiet connection alive; answered with Pong
  // server -> client
  AuthResult = 251,   // id, err; uid, e, n, v on success
  Done = 252,         // id, err
  Value = 253,        // id, err, has, j
  Token = 254,        // id, err, s
  Changed = 255,      // id (the listener), err, has, j
  PushToken = 256,    // s
  PushMessage = 257,  // f, j
  Pong = 258,
};

constexpr size_t kMaxCloudFrameBytes = 96 * 1024;  // equal to the links' limit (mp::kMaxLinkFrameBytes)
constexpr size_t kMaxCloudTextBytes = 256;        // e-mail, secret, name, device, sender
constexpr size_t kMaxCloudPathBytes = 4 * 1024;
constexpr size_t kMaxCloudJsonBytes = 64 * 1024;  // the value of a write or a read
constexpr size_t kMaxCloudWrites = 32;

struct CloudMessage {
  CloudType type = CloudType::Hello;
  uint64_t id = 0;
  int32_t error = 0;  // 0, or an AuthError / DbError number by message type
  std::string email = {};
  std::string secret = {};  // a password or a token: never logged
  std::string name = {};
  std::string device = {};
  std::string uid = {};
  bool verified = false;
  std::string path = {};
  bool has = false;
  std::string json = {};
  std::string from = {};
  std::map<std::string, std::string> writes = {};
  bool operator==(const CloudMessage&) const = default;
};

bool IsCloudType(int32_t type);
// A whole frame, length header included.
std::string EncodeCloudFrame(const CloudMessage& message);
// One frame body (without its length header). `fromClient` picks the side whose types are taken.
std::optional<CloudMessage> DecodeCloudBody(std::span<const uint8_t> body, bool fromClient, std::string& error);
// The type of a frame body when it is a cloud message, so a server can route it.
std::optional<CloudType> PeekCloudType(std::span<const uint8_t> body);

}  // namespace vantor::services::cloud
