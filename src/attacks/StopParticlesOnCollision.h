#pragma once
// On every contact (solid or trigger), after `delay` seconds when it is above 0: stops each listed
// particle system with its children and clears their particles at once. Every contact starts its
// own countdown. An empty or missing entry is passed over.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class StopParticlesOnCollision : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
  float delay = 0.f;

  void OnContactEnter(engine::Volume& other) override;
  void OnCollisionEnter(engine::Volume& other) override;

 private:
  engine::Routine StopAfterDelay();
};

}  // namespace vantor
