#pragma once
// The records declared with the LAN types, and an empty component that may be placed on a scene
// object beside them. The enums are in lan/NetEnums.h, the message encoders in lan/LanMessages.h
// (RoomData, the advert record, lives there).
#include <string>

#include "core/GameMode.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "lan/NetEnums.h"

namespace vantor {

struct PlayersPositions {
  engine::Vector3 hostPlayerPos;
  engine::Vector3 guestPlayerPos;
};

struct NetPosition {
  int32_t e = 0;
  engine::Vector3 pos;
};

// The record of the older text links.
struct NetMessage {
  int32_t netEvent = 0;
  int32_t netEventType = 0;
  std::string ipSender;
  std::string data;
};

struct PlayerPosition {
  PlayerType playerType = PlayerType::Host;
  engine::Vector3 position;

  PlayerPosition() = default;
  PlayerPosition(PlayerType type, const engine::Vector3& at) : playerType(type), position(at) {}
  engine::Vector3 GetPosition() const { return position; }
};

class LocalNetworkClasses : public engine::Component {};

}  // namespace vantor
