#pragma once
// Shrinks the start size of the particles of its object's particle system: from its first frame,
// after `delay` seconds, 0.08 less every 0.02 s until the size is no longer above 0 (the last
// value written may be below 0; particles are then born with no size).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class ChangeParticleSize : public engine::Component {
 public:
  static constexpr float kStep = 0.08f;
  static constexpr float kWait = 0.02f;

  float delay = 0.f;
  engine::Ref<engine::ParticleSystem> psMain;  // the object's particle system, taken on the first frame
  float actualSize = 0.f;                      // the start size last written

  void OnFirstFrame() override;

 private:
  engine::Routine Shrink();
};

}  // namespace vantor
