#pragma once
// One-off turns in the object's own axes (game time):
//   StartRotation        `delay` after the first frame, `rot` degrees about the own y axis
//   RotateByAngle        `delay` after the first frame, turns by `targetRotation` (Euler angles)
//                        over `duration` by spherical interpolation, ending exactly there
//   ChangeStartRotation  on the first frame, a turn by the Euler angles `addRotation`
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vantor {

class StartRotation : public engine::Component {
 public:
  float rot = 0.f;
  float delay = 0.f;

  void Turn();

  void OnFirstFrame() override;
};

class RotateByAngle : public engine::Component {
 public:
  engine::Vector3 targetRotation{0.f, 90.f, 0.f};
  float duration = 1.f;
  float delay = 1.f;

  engine::Routine RotateOverTime();

  void OnFirstFrame() override;
};

class ChangeStartRotation : public engine::Component {
 public:
  engine::Vector3 addRotation;

  void OnFirstFrame() override;
};

}  // namespace vantor
