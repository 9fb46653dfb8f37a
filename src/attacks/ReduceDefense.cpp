/*
 * Lowers the attack's own Description on contact. From Defense 1.5, the first contact leaves 1 and
 * Damage untouched; the second leaves 0.5 and sets Damage to 1.
 */
#include "attacks/ReduceDefense.h"

#include "core/Description.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ReduceDefense::OnContactEnter(engine::Volume& other) {
  if (!other.object().GetComponent<Description>()) return;
  auto* mine = GetComponent<Description>();
  if (!mine) return;
  mine->Defense -= kWear;
  if (mine->Defense < 1.f) mine->Damage = 1.f;
}

ENGINE_REFLECT(ReduceDefense) {}

}  // namespace vantor
