/*
 * Converts a CloudMessage to a framed MessagePack map and back. The encoder leaves out zero, empty
 * and false fields, and the decoder starts from a default CloudMessage, so a missing key reads as
 * that default. Both readers take a body without its length header and run ScanMsgpack before
 * from_msgpack, so nesting is bounded before a tree exists. PeekCloudType looks at the type alone,
 * while DecodeCloudBody also checks the sending side, the field shapes and the lengths.
 */
#include "services/cloud/CloudProtocol.h"

#include <nlohmann/json.hpp>

#include "services/cloud/DataPath.h"
#include "services/mp/Protocol.h"

namespace vantor::services::cloud {

namespace {

using json = nlohmann::json;

// A message is a map whose only nested value is the map of writes.
constexpr size_t kMessageLevels = 2;

// The bounds are the first and last enum values of each side. A type added past 216 or 258 is
// refused on decoding until its range grows too; 217 to 250 belong to neither side.
bool ClientType(int32_t t) { return t >= 201 && t <= 216; }
bool ServerType(int32_t t) { return t >= 251 && t <= 258; }

// Stops the build if one of the two limits is changed without the other.
static_assert(kMaxCloudFrameBytes == mp::kMaxLinkFrameBytes);

// A missing key succeeds and leaves `out` alone; `out` is written only once type, byte length and
// UTF-8 have passed.
bool Text(const json& m, const char* key, size_t maxBytes, std::string& out) {
  const auto it = m.find(key);
  if (it == m.end()) return true;
  if (!it->is_string()) return false;
  const auto& s = it->get_ref<const std::string&>();
  if (s.size() > maxBytes || !mp::IsValidUtf8(s)) return false;
  out = s;
  return true;
}

}  // namespace

bool IsCloudType(int32_t type) { return ClientType(type) || ServerType(type); }

std::string EncodeCloudFrame(const CloudMessage& m) {
  json j = json::object();
  j["t"] = static_cast<int32_t>(m.type);
  if (m.id) j["id"] = m.id;
  if (m.error) j["err"] = m.error;
  if (!m.email.empty()) j["e"] = m.email;
  if (!m.secret.empty()) j["s"] = m.secret;
  if (!m.name.empty()) j["n"] = m.name;
  if (!m.device.empty()) j["dev"] = m.device;
  if (!m.uid.empty()) j["uid"] = m.uid;
  if (m.verified) j["v"] = true;
  if (!m.path.empty()) j["path"] = m.path;
  if (m.has) j["has"] = true;
  if (!m.json.empty()) j["j"] = m.json;
  if (!m.from.empty()) j["f"] = m.from;
  if (!m.writes.empty()) j["w"] = m.writes;
  const std::vector<uint8_t> body = json::to_msgpack(j);
  std::string frame(4, '\0');
  // The length counts the body only, low byte first: 300 bytes is 0x012c, sent as 2c 01 00 00.
  const auto n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) frame[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xff);
  frame.append(body.begin(), body.end());
  return frame;
}

// A returned type does not mean the message decodes, since the other fields are not looked at
// here.
std::optional<CloudType> PeekCloudType(std::span<const uint8_t> body) {
  std::string error;
  if (body.size() > kMaxCloudFrameBytes) return std::nullopt;
  if (!ScanMsgpack(body.data(), body.size(), kMessageLevels).ok) return std::nullopt;
  const json m = json::from_msgpack(body.begin(), body.end(), true, false);
  if (!m.is_object()) return std::nullopt;
  const auto t = m.find("t");
  if (t == m.end() || !t->is_number_integer()) return std::nullopt;
  const auto type = t->get<int64_t>();
  // Compared as 64 bits before narrowing; otherwise 2^32 + 201 would wrap to 201 and pass as
  // Hello.
  if (type < 0 || type > 1000 || !IsCloudType(static_cast<int32_t>(type))) return std::nullopt;
  return static_cast<CloudType>(type);
}

std::optional<CloudMessage> DecodeCloudBody(std::span<const uint8_t> body, bool fromClient, std::string& error) {
  if (body.empty() || body.size() > kMaxCloudFrameBytes) {
    error = "frame size";
    return std::nullopt;
  }
  // The message map is level one and "w" level two. A map inside "w", or an array or binary value
  // anywhere, ends the scan.
  if (!ScanMsgpack(body.data(), body.size(), kMessageLevels).ok) {
    error = "not a flat MessagePack map";
    return std::nullopt;
  }
  const json m = json::from_msgpack(body.begin(), body.end(), true, false);
  // from_msgpack is told not to throw, so a failed parse yields a discarded value, which this test
  // refuses as well.
  if (!m.is_object()) {
    error = "not a map";
    return std::nullopt;
  }
  CloudMessage out;
  const auto t = m.find("t");
  if (t == m.end() || !t->is_number_integer() || t->get<int64_t>() < 0 || t->get<int64_t>() > 1000) {
    error = "no type";
    return std::nullopt;
  }
  const auto type = static_cast<int32_t>(t->get<int64_t>());
  if (fromClient ? !ClientType(type) : !ServerType(type)) {
    error = "type " + std::to_string(type) + " from the wrong side";
    return std::nullopt;
  }
  out.type = static_cast<CloudType>(type);
  // Unknown keys are refused, but whether a known field belongs to this type is not checked: a
  // Ping with a path decodes.
  for (const auto& [key, value] : m.items()) {
    if (key == "t") continue;
    bool ok = true;
    if (key == "id") {
      // The sign is checked before the conversion, so -1 is refused instead of becoming a huge id.
      ok = value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
      if (ok) out.id = value.get<uint64_t>();
    } else if (key == "err") {
      ok = value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < 100;
      if (ok) out.error = static_cast<int32_t>(value.get<int64_t>());
    } else if (key == "v" || key == "has") {
      ok = value.is_boolean();
      if (ok) (key == "v" ? out.verified : out.has) = value.get<bool>();
    } else if (key == "e") {
      ok = Text(m, "e", kMaxCloudTextBytes, out.email);
    } else if (key == "s") {
      ok = Text(m, "s", kMaxCloudTextBytes, out.secret);
    } else if (key == "n") {
      ok = Text(m, "n", kMaxCloudTextBytes, out.name);
    } else if (key == "dev") {
      ok = Text(m, "dev", kMaxCloudTextBytes, out.device);
    } else if (key == "uid") {
      ok = Text(m, "uid", kMaxCloudTextBytes, out.uid);
    } else if (key == "f") {
      ok = Text(m, "f", kMaxCloudTextBytes, out.from);
    } else if (key == "path") {
      ok = Text(m, "path", kMaxCloudPathBytes, out.path);
    } else if (key == "j") {
      ok = Text(m, "j", kMaxCloudJsonBytes, out.json);
    } else if (key == "w") {
      // An empty map is refused, matching the encoder, which omits it. The frame limit still
      // bounds the total: two values of 64 KiB each pass this check but cannot share a 96 KiB
      // frame.
      ok = value.is_object() && !value.empty() && value.size() <= kMaxCloudWrites;
      for (auto it = value.begin(); ok && it != value.end(); ++it) {
        ok = it.key().size() <= kMaxCloudPathBytes && mp::IsValidUtf8(it.key()) && it->is_string() &&
             it->get_ref<const std::string&>().size() <= kMaxCloudJsonBytes &&
             mp::IsValidUtf8(it->get_ref<const std::string&>());
        if (ok) out.writes[it.key()] = it->get<std::string>();
      }
    } else {
      ok = false;
    }
    if (!ok) {
      // The key is the peer's own text, so at most 16 bytes of it reach the error.
      error = "field \"" + key.substr(0, 16) + "\" is malformed";
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace vantor::services::cloud
