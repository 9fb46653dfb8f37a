/*
 * Looks up the owner once and hooks its damage event, which then calls DestroyByHit to remove the
 * whole attack object.
 */
#include "attacks/DestroyOnOwnerDamage.h"

#include "core/DamageOnCollision.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Without a battle controller, an owner or a damage component no listener is added, and hits then
// leave the attack alone.
void DestroyOnOwnerDamage::OnFirstFrame() {
  if (!GameController::i) return;
  owner = GameController::i->GetAttackOwner(object().layer);
  if (!owner) return;
  auto* meter = owner->GetComponent<DamageOnCollision>();
  if (!meter) return;
  meter->onDamageRecived.AddListener(*this, [this] { DestroyByHit(); });
}

void DestroyOnOwnerDamage::DestroyByHit() { runtime().Destroy(&object()); }

ENGINE_REFLECT(DestroyOnOwnerDamage) {
  Field("owner", &DestroyOnOwnerDamage::owner);
  Method("DestroyByHit", &DestroyOnOwnerDamage::DestroyByHit);
}

}  // namespace vantor
