/*
 * Resets the fighter's status flags and collider as its state machine enters certain states, and
 * passes movement entry and exit on as events carrying the object's layer.
 */
#include "lan/MovementStateEvents.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AnimatorEventsController.h"
#include "lan/PlayerController_LM.h"
#include "lan/ShieldManager.h"

namespace vantor {

void MovementStateEvents::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  // Listeners run before the flags below are cleared, so they still see the state the fighter is
  // leaving, and they are told even when the object has no PlayerController_LM.
  onMovementStateEnter.Invoke(object().layer);
  PlayerController_LM* fighter = GetComponent<PlayerController_LM>();
  if (!fighter) return;
  fighter->stuned = false;
  fighter->isBlocking = false;
  // The shield is finished after isBlocking is cleared, so FinishShield already finds the fighter
  // not blocking.
  if (ShieldManager* shield = GetComponent<ShieldManager>()) shield->FinishShield();
  fighter->weak = false;
  if (AnimatorEventsController* events = GetComponent<AnimatorEventsController>()) events->recoverCollider();
}

void MovementStateEvents::OnStateExit(engine::StateMachine&, const engine::StateInfo&, int) {
  onMovementStateExit.Invoke(object().layer);
}

void Recover_LM::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  if (AnimatorEventsController* events = GetComponent<AnimatorEventsController>()) events->recoverCollider();
}

ENGINE_REFLECT(MovementStateEvents) { Base<engine::StateHook>(); }
ENGINE_REFLECT(Recover_LM) { Base<engine::StateHook>(); }

}  // namespace vantor
