#pragma once
// Orientation copies and draws:
//   RandomRotation     on the first frame a uniformly random rotation (engine::Random, so a seeded
//                      run repeats it) whose quaternion's y part is then zeroed and renormalised
//   CopyLocalRotation  every frame the local rotation from `target`'s local Euler angles plus
//                      `fixAngle`
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

class RandomRotation : public engine::Component {
 public:
  // A rotation drawn uniformly from all rotations.
  static engine::Quaternion UniformRotation();

  void OnFirstFrame() override;
};

class CopyLocalRotation : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  engine::Vector3 fixAngle;

  void OnFrame() override;
};

}  // namespace vantor
