#include "core/AltCharacter.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void AltCharacter::OnFirstFrame() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
  if (anim) anim->SetBool("AltCharacter", true);
}

ENGINE_REFLECT(AltCharacter) { Field("anim", &AltCharacter::anim); }

}  // namespace vantor
