/*
 * Turns HostMessage and NetMessage records into JSON text and back, and sends them over an
 * IPConnection. Reading goes in stages: Parse refuses text that is not a JSON object, IsInt and
 * IsText check the keys, and a range check comes before the cast to an enum or a 32-bit integer.
 * The handlers put JSON text inside the data field, so a payload is dumped twice on the way out
 * and needs two parses on the way in.
 */
#include "lan/TextMessages.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "lan/IPConnection.h"
#include "lan/LocalMultiplayerData.h"

namespace vantor {

namespace {

// The highest type accepted on reading; an enumerator added after GuestPosition is refused until
// this constant moves along.
constexpr int kLastHostMessageType = static_cast<int>(HostMessageType::GuestPosition);

std::optional<nlohmann::json> Parse(const std::string& json, const char* what) {
  // With exceptions turned off, a syntax error gives a discarded document, which the next test
  // catches.
  nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    engine::Log::Warning(std::string("Not a ") + what + " text; ignored");
    return std::nullopt;
  }
  return document;
}

// The JSON text of a document; invalid UTF-8 in a string is replaced, never thrown on.
std::string Dump(const nlohmann::json& document) {
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The contains test must come first: operator[] on a const document requires the key to exist.
bool IsInt(const nlohmann::json& d, const char* key) { return d.contains(key) && d[key].is_number_integer(); }
bool IsText(const nlohmann::json& d, const char* key) { return d.contains(key) && d[key].is_string(); }

}  // namespace

std::string HostMessageToJson(const HostMessage& message) {
  return Dump({{"type", static_cast<int>(message.type)}, {"ipSender", message.ipSender}, {"data", message.data}});
}

std::optional<HostMessage> HostMessageFromJson(const std::string& json) {
  std::optional<nlohmann::json> d = Parse(json, "HostMessage");
  if (!d) return std::nullopt;
  if (!IsInt(*d, "type") || !IsText(*d, "ipSender") || !IsText(*d, "data")) {
    engine::Log::Warning("HostMessage without its type, ipSender and data; ignored");
    return std::nullopt;
  }
  // Read as 64 bits so that a large value is not cut down into the valid range: 4294967296 would
  // become 0 as a 32-bit int.
  const int64_t type = (*d)["type"].get<int64_t>();
  if (type < 0 || type > kLastHostMessageType) {
    engine::Log::Warning("HostMessage of unknown type " + std::to_string(type) + "; ignored");
    return std::nullopt;
  }
  return HostMessage{static_cast<HostMessageType>(type), (*d)["ipSender"].get<std::string>(),
                     (*d)["data"].get<std::string>()};
}

std::string NetMessageToJson(const NetMessage& message) {
  return Dump({{"netEvent", message.netEvent},
               {"netEventType", message.netEventType},
               {"ipSender", message.ipSender},
               {"data", message.data}});
}

std::optional<NetMessage> NetMessageFromJson(const std::string& json) {
  std::optional<nlohmann::json> d = Parse(json, "NetMessage");
  if (!d) return std::nullopt;
  if (!IsInt(*d, "netEvent") || !IsInt(*d, "netEventType") || !IsText(*d, "ipSender") || !IsText(*d, "data")) {
    engine::Log::Warning("NetMessage without its netEvent, netEventType, ipSender and data; ignored");
    return std::nullopt;
  }
  // Guards the narrowing to int32_t below: 2147483647 passes and 2147483648 is refused.
  auto in32 = [](const nlohmann::json& v) {
    // A non-negative value is held unsigned, up to 2^64 - 1: read signed it would wrap.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    const int64_t n = v.get<int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX;
  };
  if (!in32((*d)["netEvent"]) || !in32((*d)["netEventType"])) return std::nullopt;
  return NetMessage{(*d)["netEvent"].get<int32_t>(), (*d)["netEventType"].get<int32_t>(),
                    (*d)["ipSender"].get<std::string>(), (*d)["data"].get<std::string>()};
}

void HostMessageHandler::SendHostMessage(HostMessage netMessage) {
  IPConnection* link = iPConnection.get();
  if (!link) return;
  // The message was passed by value, so the stamp does not touch the caller's record.
  netMessage.ipSender = IPConnection::GetLocalIPAddress();
  link->SendNetMessage(HostMessageToJson(netMessage));
}

std::string HostMessageHandler::SerializeMessage(HostMessageType type, const nlohmann::json& payload) {
  // The payload is dumped to text first and that text is dumped again as a string, so {"a":1}
  // travels in data as "{\"a\":1}".
  return HostMessageToJson({type, IPConnection::GetLocalIPAddress(), Dump(payload)});
}

std::optional<nlohmann::json> HostMessageHandler::DeserializeMessage(const std::string& json) {
  std::optional<HostMessage> message = HostMessageFromJson(json);
  if (!message) return std::nullopt;
  // Unlike the outer text, the payload may be any JSON value, such as an array or a number.
  nlohmann::json payload = nlohmann::json::parse(message->data, nullptr, false);
  if (payload.is_discarded()) {
    engine::Log::Warning("HostMessage data is not JSON; ignored");
    return std::nullopt;
  }
  return payload;
}

void GuestMessageHandler::SendGuestMessage(NetMessage netMessage) {
  IPConnection* link = iPConnection.get();
  if (!link) return;
  netMessage.ipSender = IPConnection::GetLocalIPAddress();
  // The text becomes a JSON string with its own quotes: hi turns into "hi", and NetMessageToJson
  // then escapes those quotes. A reader has to parse data once more to get hi back.
  netMessage.data = Dump(nlohmann::json(netMessage.data));
  link->SendNetMessage(NetMessageToJson(netMessage));
}

ENGINE_REFLECT(HostMessageHandler) {
  Field("iPConnection", &HostMessageHandler::iPConnection);
  Field("multiplayerData", &HostMessageHandler::multiplayerData);
}

ENGINE_REFLECT(GuestMessageHandler) {
  Field("iPConnection", &GuestMessageHandler::iPConnection);
  Field("multiplayerData", &GuestMessageHandler::multiplayerData);
}

}  // namespace vantor
