#pragma once
// Continuous spins of the object they sit on, in its own axes:
//   RotateSelf  once switched on (StartRotation, `delay` after the first frame unless `delay` is
//               negative), every physics step turns by the Euler angles (`y`, `x`, `z`): the field
//               named `y` turns about the own x axis and the field named `x` about the own y axis
//   Rotate      `delay` after the first frame, `speed` degrees a physics step about the own y
//               axis; in an online battle only the owner's copy spins (others drop the component)
//   RotateAxis  every frame `angle` degrees about the own-axis direction pointing from the world
//               origin to the `axis` object (no turn while that object stands at the origin)
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class RotateSelf : public engine::Component {
 public:
  float y = 0.f;
  float x = 0.f;
  float z = 0.f;
  bool rotate = false;
  float delay = 0.f;

  void StartRotation();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class Rotate : public engine::Component {
 public:
  float delay = 0.f;
  bool start = false;
  float speed = 1.f;

  void Init();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class RotateAxis : public engine::Component {
 public:
  engine::Ref<engine::Object> axis;
  int angle = 0;

  void OnFrame() override;
};

}  // namespace vantor
