#pragma once
// Removes its object `delay` seconds (game time) after its first frame.
#include "engine/core/Component.h"

namespace vantor {

class DestroyByTime_Basic : public engine::Component {
 public:
  float delay = 1.f;

  void OnFirstFrame() override;
};

}  // namespace vantor
