#pragma once
// Stops its object's particle system, and its children's, from emitting `time` seconds after the
// first frame (a call delayed by name, so disabling the component does not cancel it); particles
// already out live on.
#include "engine/core/Component.h"

namespace vantor {

class StopParticles : public engine::Component {
 public:
  float time = 1.f;

  void Stop();

  void OnFirstFrame() override;
};

}  // namespace vantor
