/*
 * Holds references to the registered machines and advances them in registration order, dropping
 * the destroyed ones after the loop.
 */
#include "engine/anim/StateMachineSystem.h"

#include <algorithm>

#include "engine/anim/StateMachine.h"

namespace engine {

void StateMachineSystem::Register(StateMachine& machine) { machines_.emplace_back(&machine); }

void StateMachineSystem::AdvanceStateMachines(float dt) {
  bool sweep = false;
  // Indexing up to a count taken beforehand stays valid if Advance registers a machine and the
  // vector reallocates.
  const size_t count = machines_.size();
  for (size_t i = 0; i < count; ++i) {
    StateMachine* machine = machines_[i].get();
    if (!machine) {
      sweep = true;
      continue;
    }
    if (!machine->enabled() || machine->life().destroyPending || !machine->object().activeInHierarchy())
      continue;
    machine->Advance(dt);
  }
  if (sweep) std::erase_if(machines_, [](const Ref<StateMachine>& m) { return !m; });
}

}  // namespace engine
