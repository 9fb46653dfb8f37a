/*
 * Lets an animation state switch on the CPU by setting its flag on entry; nothing here clears it
 * again.
 */
#include "cpu/ActivateAI.h"

#include "cpu/AI.h"
#include "engine/anim/StateMachine.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ActivateAI::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  if (AI* ai = machine.object().GetComponentInParent<AI>()) ai->Active = true;
}

ENGINE_REFLECT(ActivateAI) { Base<engine::StateHook>(); }

}  // namespace vantor
