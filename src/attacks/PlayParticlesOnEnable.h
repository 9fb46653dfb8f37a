#pragma once
// Plays a particle system (with its children) every time the component is enabled. Without `fx`
// it takes the object's own particle system and keeps it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class PlayParticlesOnEnable : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> fx;

  void OnEnabled() override;
};

}  // namespace vantor
