#pragma once
// Procedural turns of single bones and body parts, driven by how something moves:
//   BonePhysics  sways its bone toward the side its `target` moves to (each physics step);
//                standing still it eases back to rest, then follows the side test at
//                `iddleSpeed`. The side test gives +1 above `maxAngle`, -1 below `minAngle` and 0
//                between, so a bone at rest stays at rest
//   RotBone      lets its bone's tip trail behind and sag toward the point straight below the
//                bone at its length
//   RotPart      tilts a part by the way its target moves (sideways about z, forward about x),
//                never pitching below its rest pose with `limitXAxis`; a chain of parts takes its
//                parent part's target, limits and half its speed
// "Turning toward by at most n degrees" is TurnToward below.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

// Turns `q` toward `t` by at most `degrees`: the angle is 2 acos(min(|q.t|, 1)), 0 when |q.t| is
// above 0.999999 (the result is then `t`), otherwise the spherical interpolation at
// min(1, degrees / angle).
engine::Quaternion TurnToward(const engine::Quaternion& q, const engine::Quaternion& t, float degrees);

class BonePhysics : public engine::Component {
 public:
  engine::Vector3 targetlastPosition;
  float targetHorizontal = 0.f;
  float iddleSpeed = 0.01f;
  float maxHorizontalMove = 90.f;
  float maxVerticalMove = 10.f;
  float twist = 30.f;
  engine::Ref<engine::Object> target;
  float horizontal = 0.f;
  float horizontalAngle = 0.f;
  float minAngle = -0.3f;
  float maxAngle = 0.3f;
  float maxDistance = 1.f;
  float minDistance = 0.1f;
  bool running = false;
  bool iddle = false;
  float runningSpeed = 0.1f;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class RotBone : public engine::Component {
 public:
  engine::Ref<engine::Object> child;
  engine::Vector3 lastTipPos;
  engine::Vector3 dirPosToChild;
  engine::Vector3 dirPosToLastChild;
  engine::Quaternion rot = engine::Quaternion::identity();
  bool debug = true;
  float radius = 0.1f;
  engine::Quaternion originalLocalRot = engine::Quaternion::identity();
  float speed = 0.01f;
  engine::Vector3 originalDir;

  void Move();
  engine::Quaternion GetRotationToChild();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class RotPart : public engine::Component {
 public:
  static constexpr float kRetry = 1.f;

  engine::Ref<engine::Object> target;
  float speed = 0.f;
  float limitAngle = 0.f;
  bool setValueByParent = true;
  bool limitXAxis = true;
  float angle = 0.f;
  float velocity = 0.f;
  engine::Vector3 targetLastPosition;
  float targetAngleH = 0.f;
  float targetAngleV = 0.f;
  engine::Vector3 targetRotation;
  engine::Vector3 originalRotation;
  float limitMag = 0.1f;

  void SetSpeed();
  void SetParentValues();
  void GetTargetMovement();

  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  float Side(const engine::Vector3& a, const engine::Vector3& b) const;
};

}  // namespace vantor
