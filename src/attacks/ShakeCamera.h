#pragma once
// One shake of the scene's camera-shake effect when its object starts (its first frame), with
// the given magnitude, roughness, fade-in and fade-out. Without an effect in the scene it logs a
// warning and does nothing.
#include "engine/core/Component.h"

namespace vantor {

class ShakeCamera : public engine::Component {
 public:
  float magnitude = 4.f;
  float roughness = 3.f;
  float fadeInTime = 0.f;
  float fadeOutTime = 2.f;

  void OnFirstFrame() override;
};

}  // namespace vantor
