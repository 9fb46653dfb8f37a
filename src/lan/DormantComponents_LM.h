#pragma once
// Empty LAN components that scenes of an older layout may still name: they have no behaviour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerController_LM;

class SendHostMovement : public engine::Component {};
class HostAnimations_LM : public engine::Component {};
class IcePrisonController_LM : public engine::Component {};

class LandController : public engine::Component {
 public:
  engine::Ref<PlayerController_LM> playerController;
  std::vector<engine::Ref<engine::Object>> LandAttacks;
};

}  // namespace vantor
