#pragma once
// The LAN menu's join handshake. This build has no LAN link yet: on its first frame it only puts
// the app into the LAN mode (LocalMultiplayer).
#include "engine/core/Component.h"

namespace vantor {

class RoomMessageHandler : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
