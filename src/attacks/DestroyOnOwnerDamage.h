#pragma once
// Ends an attack when its owner is hit: on its first frame it finds the owner fighter of its layer
// through the battle controller and listens to the owner's damage event (DamageOnCollision.
// onDamageRecived) until the attack is destroyed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class DestroyOnOwnerDamage : public engine::Component {
 public:
  engine::Ref<engine::Object> owner;

  void DestroyByHit();

  void OnFirstFrame() override;
};

}  // namespace vantor
