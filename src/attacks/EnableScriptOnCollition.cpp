/*
 * Decides by layer alone whether a contact enables the components; no component of the touched
 * object is consulted.
 */
#include "attacks/EnableScriptOnCollition.h"

#include "attacks/AttacksManager.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void EnableScriptOnCollition::OnContactEnter(engine::Volume& other) {
  const int layer = other.object().layer;
  if (layer != kHostLayer && layer != kGuestLayer) return;
  // An object on layer 8 therefore reacts to 9 but not to 8, while one on neither layer reacts to
  // both.
  if (layer == object().layer) return;
  for (const auto& c : components)
    if (c) c->SetEnabled(true);
}

ENGINE_REFLECT(EnableScriptOnCollition) { Field("components", &EnableScriptOnCollition::components); }

}  // namespace vantor
