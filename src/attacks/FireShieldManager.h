#pragma once
// The Fire shield of a LAN fighter: a sound and a flame effect switched on and off; every hit and
// the break leave an explosion.
#include "attacks/IShield.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class FireShieldManager : public engine::Component, public IShield {
 public:
  engine::Ref<engine::ParticleSystem> shieldFx;
  engine::Ref<engine::AudioSource> sound;
  engine::TemplateRef ShieldExplosionTemplate;

  void StartShield() override;
  void FinishShield() override;
  void OnHit() override;
  void ShieldBreak() override;
};

}  // namespace vantor
