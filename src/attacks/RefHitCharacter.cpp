/*
 * Filters contacts down to fighters and passes their layer on to listeners.
 */
#include "attacks/RefHitCharacter.h"

#include "core/Description.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void RefHitCharacter::OnContactEnter(engine::Volume& other) {
  engine::Object& touched = other.object();
  auto* description = touched.GetComponent<Description>();
  if (!description || !description->IsCharacter()) return;
  // Stored before the event is raised, so a listener can already read the fighter from
  // `hitCharacter`.
  hitCharacter = &touched;
  onHitCharacter.Invoke(touched.layer);
}

ENGINE_REFLECT(RefHitCharacter) {
  Field("hitCharacter", &RefHitCharacter::hitCharacter);
  Field("onHitCharacter", &RefHitCharacter::onHitCharacter);
}

}  // namespace vantor
