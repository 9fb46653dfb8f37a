#include "attacks/DestroyOnOwnerDamage.h"

#include "core/DamageOnCollision.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyOnOwnerDamage::OnFirstFrame() {
  if (!GameController::i) return;
  owner = GameController::i->GetAttackOwner(object().layer);
  if (!owner) return;
  auto* meter = owner->GetComponent<DamageOnCollision>();
  if (!meter) return;
  meter_ = meter;
  listener_ = meter->onDamageRecived.AddListener([self = engine::Ref<DestroyOnOwnerDamage>(this)] {
    if (self) self->DestroyByHit();
  });
}

void DestroyOnOwnerDamage::DestroyByHit() { runtime().Destroy(&object()); }

void DestroyOnOwnerDamage::OnDestroyed() {
  if (meter_ && listener_ != 0) meter_->onDamageRecived.RemoveListener(listener_);
  listener_ = 0;
}

ENGINE_REFLECT(DestroyOnOwnerDamage) {
  Field("owner", &DestroyOnOwnerDamage::owner);
  Method("DestroyByHit", &DestroyOnOwnerDamage::DestroyByHit);
}

}  // namespace vantor
