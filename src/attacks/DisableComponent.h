#pragma once
// Switches `comp` off `timer` seconds (game time) after its first frame.
#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"

namespace vantor {

class DisableComponent : public engine::Component {
 public:
  ComponentRef comp;
  float timer = 1.f;

  void DisableComponentByTime();

  void OnFirstFrame() override;
};

}  // namespace vantor
