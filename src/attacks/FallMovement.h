#pragma once
// Falls, drops and stops of attack objects:
//   FallMovement       a speed that follows `speedCurve` x `maxSpeed` over `duration` seconds and is
//                      0 after; the object moves along its forward (mode 0) or up (mode 1) axis
//   DropAtk            once the owner is hit while the attack is out, sinks `speed` x 0.25 a
//                      physics step
//   DropWhenOwnerWeak  every 0.25 s looks at the owner fighter's animation flag "Weak"; once set it
//                      drops for good: its FollowOwner is switched off and it sinks `speed` x 0.35
//                      every frame (no frame-time factor)
//   StopOnCollision    stops the GoForward flight on touching an object tagged `Tag` (with `Stop`)
//                      or a data card whose Damage is above 2
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Curve.h"

namespace vantor {

class FallMovement : public engine::Component {
 public:
  enum class Mode { forward = 0, up = 1 };

  engine::Curve speedCurve;
  float maxSpeed = 10.f;
  float duration = 5.f;
  float speed = 0.f;
  Mode mode = Mode::forward;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Routine Accelerate();
};

class DropAtk : public engine::Component {
 public:
  static constexpr float kRate = 0.25f;
  float speed = 0.8f;

  void OnPhysicsStep() override;
};

class DropWhenOwnerWeak : public engine::Component {
 public:
  static constexpr float kCheckPeriod = 0.25f;
  static constexpr float kRate = 0.35f;

  bool drop = false;
  float speed = 1.f;

  void CheckOwner();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class StopOnCollision : public engine::Component {
 public:
  bool Stop = false;
  std::string Tag;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
