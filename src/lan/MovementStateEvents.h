#pragma once
// State hooks of the LAN fighter's state machine. MovementStateEvents sits on the movement states:
// entering one ends the fighter's action or reaction on each phone (busy, blocking and weak
// cleared, the shield lowered). Recover_LM sits on the recovery states and gives the fighter back
// its standing hit volume.
#include "engine/anim/StateHook.h"
#include "engine/core/Event.h"

namespace vantor {

class MovementStateEvents : public engine::StateHook {
 public:
  engine::Event<int> onMovementStateEnter;
  engine::Event<int> onMovementStateExit;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
  void OnStateExit(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class Recover_LM : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace vantor
