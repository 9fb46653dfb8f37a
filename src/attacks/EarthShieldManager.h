#pragma once
// The Earth shield of a LAN fighter: snapped to its own starting scale and animated by its state
// machine ("ShieldOn", "ShieldOff", whose end hides it); a hit changes nothing; a break drops it to nothing with an
// explosion.
#include "attacks/IShield.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace vantor {

class EarthShieldManager : public engine::Component, public IShield {
 public:
  engine::TemplateRef ShieldExplosionTemplate;
  engine::Vector3 originalScale = engine::Vector3::one();
  engine::Ref<engine::StateMachine> shieldAnim;

  void OnCreated() override;
  void StartShield() override;
  void FinishShield() override;
  void OnHit() override {}
  void ShieldBreak() override;
  // The end of the "ShieldOff" clip (an animation event): the lowered shield disappears.
  void ShieldOffEnd() { transform().SetLocalScale(engine::Vector3::zero()); }
};

}  // namespace vantor
