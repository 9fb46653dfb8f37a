#pragma once
// The JSON texts of the older LAN text links, and the two builders that send them through an
// IPConnection. A HostMessage carries its type, the sender's address and a nested JSON document
// as text; a NetMessage (lan/LocalNetworkClasses.h) carries its event, event type, sender and data.
// Keys are the field names and enum values integers. Reading checks the shape: a text that is not
// such a document gives nothing (and a log line), never an exception.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/LocalNetworkClasses.h"
#include "lan/NetEnums.h"

namespace vantor {

class IPConnection;
class LocalMultiplayerData;

struct HostMessage {
  HostMessageType type = HostMessageType::StartGame;
  std::string ipSender;
  std::string data;
};

std::string HostMessageToJson(const HostMessage& message);
std::optional<HostMessage> HostMessageFromJson(const std::string& json);
std::string NetMessageToJson(const NetMessage& message);
std::optional<NetMessage> NetMessageFromJson(const std::string& json);

class HostMessageHandler : public engine::Component {
 public:
  engine::Ref<IPConnection> iPConnection;
  engine::Ref<LocalMultiplayerData> multiplayerData;

  void SendHostMessage(HostMessage netMessage);
  // A HostMessage of `type` from the own address whose data is the payload's JSON text.
  static std::string SerializeMessage(HostMessageType type, const nlohmann::json& payload);
  // The payload document of the HostMessage in `json`; nothing when either is not readable.
  static std::optional<nlohmann::json> DeserializeMessage(const std::string& json);
};

class GuestMessageHandler : public engine::Component {
 public:
  engine::Ref<IPConnection> iPConnection;
  engine::Ref<LocalMultiplayerData> multiplayerData;

  // Stamps the own address, replaces `data` by its JSON text (a JSON string) and sends the record.
  void SendGuestMessage(NetMessage netMessage);
};

}  // namespace vantor
