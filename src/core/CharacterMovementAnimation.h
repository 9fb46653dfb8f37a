#pragma once
// Blends the fighter's walk from how it actually moved: every frame the displacement since the
// last frame, in the fighter's own axes and normalised, eases "SHorizontal" (sideways) and
// "SVertical" (forward) toward it at `smoothingSpeed`. A fighter standing still eases both to 0.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class CharacterMovementAnimation : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;
  engine::Vector3 lastPosition;
  float smoothingSpeed = 5.f;
  float smoothedHorizontal = 0.f;
  float smoothedVertical = 0.f;

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace vantor
