/*
 * Raises one state machine flag at start, taking the machine from the same object when none was
 * assigned.
 */
#include "core/AltCharacter.h"

#include "core/FighterParams.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AltCharacter::OnFirstFrame() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
  if (anim) anim->SetBool(FighterParam::kAltCharacter, true);
}

ENGINE_REFLECT(AltCharacter) { Field("anim", &AltCharacter::anim); }

}  // namespace vantor
