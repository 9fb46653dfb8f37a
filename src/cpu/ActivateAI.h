#pragma once
// A state hook for fighter state machines: entering its state raises `Active` on the CPU
// opponent component of the machine's object or of one of its parents, when there is one.
#include "engine/anim/StateHook.h"

namespace vantor {

class ActivateAI : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace vantor
