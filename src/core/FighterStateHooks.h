#pragma once
// State hooks of the classic fighter's state machine: attached to states in the machine's asset,
// they clear flags, resize the hurt box and stop or start drift when their state is entered or
// left.
//
//   Recover                enter: clears "Stunned" unless keepStunned, "Weak" unless keepWeak,
//                          "Blocking" and the trigger "Block" unless keepBlocking, and restores the
//                          full hurt box unless keepColliderSmall
//   RecoverReduceCollider  enter: shrinks the hurt box when `reduce`, else restores it and clears
//                          "Weak"
//   Stunned                enter: sets "Stunned"
//   Death                  enter: copies `death` into the fighter's animation hub
//   SlowSpeed              exit: starts a small side drift (goHorizontal(0.1))
//   StopGo                 enter: stops the drift when layer 0 is moving on to "hit1", "hit2" or
//                          "Fall 3"
//   Blocking, re           markers without behaviour
#include "engine/anim/StateHook.h"

namespace vantor {

class Recover : public engine::StateHook {
 public:
  bool keepStunned = true;
  bool keepWeak = false;
  bool keepBlocking = false;
  bool keepColliderSmall = false;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class RecoverReduceCollider : public engine::StateHook {
 public:
  bool reduce = false;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class Stunned : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class Death : public engine::StateHook {
 public:
  bool death = false;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class SlowSpeed : public engine::StateHook {
 public:
  void OnStateExit(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class StopGo : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class Blocking : public engine::StateHook {};
class re : public engine::StateHook {};

}  // namespace vantor
