#pragma once
// An early keyboard test figure: every physics step it reads "Horizontal" into `x` and
// "Vertical" into `y`, turns about its own up axis by `rotationSpeed` × `x` and walks along its
// own forward direction by `moveSpeed` × `y`, and writes "SpeedX" := x and "SpeedY" := y to its
// animation state machine (taken on its first frame). The speeds are per second of game time
// (degrees and units), applied a physics step at a time.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class Character : public engine::Component {
 public:
  float moveSpeed = 5.f;
  float rotationSpeed = 200.f;
  float x = 0.f;
  float y = 0.f;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  engine::Ref<engine::StateMachine> anim_;
};

}  // namespace vantor
