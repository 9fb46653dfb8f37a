#pragma once
// The Air shield of a LAN fighter: its own object, grown to full size in 0.3 s, shrunk to nothing
// in 0.15 s, pulsed by a hit (0.75 in 0.05 s, back to full size in 0.1 s) and broken at once with
// an explosion. Every operation cancels the size change under way and starts from the current
// scale.
#include "attacks/IShield.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace vantor {

class AirShieldManager : public engine::Component, public IShield {
 public:
  engine::TemplateRef ShieldExplosionTemplate;

  void OnCreated() override;
  void StartShield() override;
  void FinishShield() override;
  void OnHit() override;
  void ShieldBreak() override;

 private:
  engine::Routine HitPulse();
};

}  // namespace vantor
