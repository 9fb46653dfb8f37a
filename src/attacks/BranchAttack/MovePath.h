#pragma once
// How a branch tip travels:
//   MovePath      hops of `JumpTime` seconds, alternating sides: the height follows `curve` x
//                 `ySpeed`, the side moves at `xSpeed` (toward +x when `leftJump` is set) and the
//                 tip goes forward at `zSpeed`; after `maxJumps` hops (or once Disable or
//                 StopMove ran) it leaves the curve and sinks `dropSpeed` a frame
//   BranchPart    scales a branch when created: its size, its trail spacing, its tip's speeds, and
//                 the hop duration to `jumpDistance`
//   StopMovePath  ends the hopping when the attack's owner is hit
// A hop duration of 0 or less reads the curve's end, so the height never becomes NaN.
#include "attacks/DamageSubscription.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector3.h"

namespace vantor {

class BonePath;
class PathController;

class MovePath : public engine::Component {
 public:
  float y = 0.f;
  float x = 0.f;
  float z = 0.f;
  float xSpeed = 0.f;
  float ySpeed = 0.f;
  float zSpeed = 0.f;
  engine::Curve curve;
  float elapseTime = 0.f;
  engine::Vector3 initialPos;
  float JumpTime = 0.f;
  bool leftJump = false;
  float disableJumpTime = 0.f;
  bool disableJump = false;
  int numberOfJumps = 0;
  int maxJumps = 3;
  float dropSpeed = -0.1f;

  void Disable();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class BranchPart : public engine::Component {
 public:
  float size = 1.f;
  float speed = 1.f;
  float jumpDistance = 1.f;
  engine::Ref<PathController> path;
  engine::Ref<BonePath> bones;
  engine::Ref<MovePath> move;
  engine::Ref<engine::Object> branch;

  void OnCreated() override;
};

class StopMovePath : public engine::Component {
 public:
  engine::Ref<engine::Object> owner;
  engine::Ref<MovePath> movePath;

  void StopMove();

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  DamageSubscription listener_;
};

}  // namespace vantor
