#pragma once
// Marks the alternative version of a fighter: sets "AltCharacter" on its state machine on its
// first frame.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AltCharacter : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;

  void OnFirstFrame() override;
};

}  // namespace vantor
