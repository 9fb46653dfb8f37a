#pragma once
// Advances every enabled StateMachine of an active object once per frame, after the delayed
// calls (step 6 of the frame, see Runtime.h), in the order the machines were created. A machine
// created during the advance starts on the next frame.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

class StateMachine;

class StateMachineSystem : public System {
 public:
  void AdvanceStateMachines(float dt) override;

  // Called by StateMachine when it is created; destroyed machines drop out by themselves.
  void Register(StateMachine& machine);
  size_t machineCount() const { return machines_.size(); }

 private:
  std::vector<Ref<StateMachine>> machines_;
};

}  // namespace engine
