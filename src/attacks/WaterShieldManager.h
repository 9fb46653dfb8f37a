#pragma once
// The Water shield of a LAN fighter: an ice plate (`iceShield`) grown to (0.3, 0.3, 0.1) in 0.3 s
// with dust, shrunk to nothing in 0.15 s; a hit changes nothing; a break drops it at once with an
// explosion.
#include "attacks/IShield.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class WaterShieldManager : public engine::Component, public IShield {
 public:
  engine::TemplateRef ShieldExplosionTemplate;
  engine::Ref<engine::Object> iceShield;
  engine::Ref<engine::ParticleSystem> dustFX;

  void OnFirstFrame() override;
  void StartShield() override;
  void FinishShield() override;
  void OnHit() override {}
  void ShieldBreak() override;
};

}  // namespace vantor
