/*
 * Turns a qualifying contact into a one-way switch: later contacts enable the same components
 * again, and nothing here turns them off.
 */
#include "attacks/EnableComponentsOnCollition.h"

#include "core/Description.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void EnableComponentsOnCollition::OnContactEnter(engine::Volume& other) {
  // The `Description` is looked up on the object of the touched volume.
  if (mp::Active().IsSpectator() || !other.object().GetComponent<Description>()) return;
  for (const auto& c : components)
    if (c) c->SetEnabled(true);
}

ENGINE_REFLECT(EnableComponentsOnCollition) { Field("components", &EnableComponentsOnCollition::components); }

}  // namespace vantor
