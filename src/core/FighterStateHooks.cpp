/*
 * Translates state changes of a fighter's animation into flags, hurt-box size and drift. The hooks
 * keep no running state of their own, just options set as fields; their results go to the
 * machine's parameters or to a component looked up at the moment of the call. When that component
 * is absent its part is skipped, and the flags are still written.
 */
#include "core/FighterStateHooks.h"

#include "core/AnimationMovement.h"
#include "core/AnimatorStatesManager.h"
#include "core/ColliderController.h"
#include "core/FighterParams.h"
#include "engine/anim/StateMachine.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void Recover::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  if (!keepStunned) machine.SetBool(FighterParam::kStunned, false);
  if (!keepWeak) machine.SetBool(FighterParam::kWeak, false);
  if (!keepBlocking) {
    machine.SetBool(FighterParam::kBlocking, false);
    // The flag and the trigger are cleared together, so that a block request still pending does
    // not outlast the recovery.
    machine.ResetTrigger(FighterParam::kBlock);
  }
  // The collider controller is searched for upwards in the hierarchy, unlike the movement and the
  // hub, which are fetched with GetComponent.
  if (!keepColliderSmall)
    if (auto* collider = GetComponentInParent<ColliderController>()) collider->recoverCollider();
}

void RecoverReduceCollider::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  auto* collider = GetComponentInParent<ColliderController>();
  if (reduce) {
    if (collider) collider->reduceCollider();
    // Returning here leaves "Weak" as it was; the restoring variant below is the one that clears
    // it.
    return;
  }
  if (collider) collider->recoverCollider();
  machine.SetBool(FighterParam::kWeak, false);
}

void Stunned::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  machine.SetBool(FighterParam::kStunned, true);
}

void Death::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->death = death;
}

void SlowSpeed::OnStateExit(engine::StateMachine&, const engine::StateInfo&, int) {
  if (auto* movement = GetComponent<AnimationMovement>()) movement->goHorizontal(0.1f);
}

void StopGo::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  // The state this hook sits on is the destination of the cross-fade that is starting; a state
  // played directly has no cross-fade, and then the state now current is the one moved on to.
  engine::StateInfo next = machine.GetNextStateInfo(0);
  if (!next.valid()) next = machine.GetCurrentStateInfo(0);
  // The states are recognised by name, so renaming one of them in the asset ends its effect here.
  if (next.IsName("hit1") || next.IsName("hit2") || next.IsName("Fall 3"))
    if (auto* movement = GetComponent<AnimationMovement>()) movement->stopGo();
}

ENGINE_REFLECT(Recover) {
  Base<engine::StateHook>();
  Field("keepStunned", &Recover::keepStunned);
  Field("keepWeak", &Recover::keepWeak);
  Field("keepBlocking", &Recover::keepBlocking);
  Field("keepColliderSmall", &Recover::keepColliderSmall);
}
ENGINE_REFLECT(RecoverReduceCollider) {
  Base<engine::StateHook>();
  Field("reduce", &RecoverReduceCollider::reduce);
}
ENGINE_REFLECT(Stunned) { Base<engine::StateHook>(); }
ENGINE_REFLECT(Death) {
  Base<engine::StateHook>();
  Field("death", &Death::death);
}
ENGINE_REFLECT(SlowSpeed) { Base<engine::StateHook>(); }
ENGINE_REFLECT(StopGo) { Base<engine::StateHook>(); }
ENGINE_REFLECT(Blocking) { Base<engine::StateHook>(); }
ENGINE_REFLECT(re) { Base<engine::StateHook>(); }

}  // namespace vantor
