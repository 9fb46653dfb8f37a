/*
 * Invokes AttackHit each time a contact begins with an object whose Description marks a character;
 * objects without a Description are ignored.
 */
#include "attacks/AttackEvents.h"

#include "core/Description.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AttackEvents::OnContactEnter(engine::Volume& other) {
  auto* description = other.object().GetComponent<Description>();
  if (description && description->IsCharacter()) AttackHit.Invoke();
}

ENGINE_REFLECT(AttackEvents) { Field("AttackHit", &AttackEvents::AttackHit); }

}  // namespace vantor
