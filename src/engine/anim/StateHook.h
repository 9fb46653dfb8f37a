#pragma once
// A state hook: a small component attached to a state of a state machine asset. Each
// StateMachine creates its own hooks from the asset and owns them; a hook is not in its object's
// component list (it gets no frame callbacks and no animation events), but object(),
// transform(), GetComponent... and routines work on the state machine's object.
//
// Subclasses register with ENGINE_REFLECT (Base<engine::StateHook>() and their fields) and are
// named in the asset: "hooks": [ { "type": "Recover", "fields": { "keepStunned": false } } ].
#include <string>

#include "engine/core/Component.h"

namespace engine {

class StateMachine;
struct StateInfo;

class StateHook : public Component {
 public:
  // When a transition or Play moves the machine into the hook's state (the start of a cross-fade).
  virtual void OnStateEnter(StateMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}
  // Every advance while the state is current or is the destination of a cross-fade.
  virtual void OnStateUpdate(StateMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}
  // When the machine has left the state (the end of a cross-fade); the destination is current.
  virtual void OnStateExit(StateMachine& /*machine*/, const StateInfo& /*state*/, int /*layer*/) {}

  // The state machine that owns this hook, and where the hook sits.
  StateMachine& stateMachine() const { return *machine_; }
  int hookLayer() const { return layer_; }
  const std::string& hookStateName() const { return stateName_; }

 private:
  friend class StateMachine;
  StateMachine* machine_ = nullptr;
  int layer_ = 0;
  std::string stateName_;
};

}  // namespace engine
