#pragma once
// The awakening aura of a classic fighter, and the aura objects of LAN fighters.
//
// `AuraController` (on every classic fighter): `StartAura` sets the fighter's awakening flag
// (`AnimatorStatesManager::awakening`) and plays every aura effect in `auras`; `StopAura` clears
// the flag and stops them. Online, on the client that owns the fighter, both are also sent to the
// other clients ("StartAuraInit", "StopAuraInit"), whose copies run the same `...Init` handler;
// a fighter this client does not own shows its aura locally and sends nothing. The main
// fighter's awakening ends when the special meter's drain runs out, the CPU's by its own routine.
// `ShowChargeAwake` (an animation event) makes the charge-up effect where the fighter stands, on
// the fighter's layer.
//
// `IAura` and `FxAuraManager`: the aura object that the LAN aura manager makes once per LAN
// fighter (a child at local position 0) plays all its effects at every aura start and stops them
// at the aura's end.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class AuraController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> auras;  // played and stopped in this order
  engine::TemplateRef chargeFX;                           // the charge-up effect

  void ShowChargeAwake();
  void StartAura();
  void StartAuraInit();
  void StopAura();
  void StopAuraInit();
};

class IAura {
 public:
  virtual ~IAura() = default;
  virtual void PlayAuraFXs() = 0;
  virtual void StopAuraFXs() = 0;
};

class FxAuraManager : public engine::Component, public IAura {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> auraFxs;

  void PlayAuraFXs() override;
  void StopAuraFXs() override;
};

}  // namespace vantor
