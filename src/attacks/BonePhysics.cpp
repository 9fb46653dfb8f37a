/*
 * Turns bones and parts step by step from how something has moved. The three components share no
 * state but work alike: each keeps a last position, derives a turn from its difference with the
 * present one, and renews the stored position for the next tick. BonePhysics runs on physics
 * steps, the other two on frames.
 */
#include "attacks/BonePhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// The absolute value makes q and -q, which are the same rotation, count as equal. If |q.t| is
// 0.7071 the angle is 90, so a limit of 9 degrees interpolates at 0.1. The early return for angle
// 0 also keeps the division below from dividing by zero.
engine::Quaternion TurnToward(const engine::Quaternion& q, const engine::Quaternion& t, float degrees) {
  const float dot = std::fabs(engine::Quaternion::Dot(q, t));
  const float angle = dot > 0.999999f ? 0.f : 2.f * std::acos(std::min(dot, 1.f)) * 57.29578f;
  if (angle == 0.f) return t;
  return engine::Quaternion::Slerp(q, t, std::min(1.f, degrees / angle));
}

// --- BonePhysics ------------------------------------------------------------------------------

void BonePhysics::OnFirstFrame() {
  if (target) targetlastPosition = target->transform().position();
}

// The movement picks one of three states: running swings toward the tested side; after it the
// swing returns to 0; once it is under 0.1 in size, `iddle` lets the side test act again at its
// own rate. A running step clears `iddle`, so a stop goes through the return first.
void BonePhysics::OnPhysicsStep() {
  if (!target) return;
  const engine::Vector3 at = target->transform().position();
  const engine::Vector3 m = at - targetlastPosition;
  const float len = m.magnitude();
  targetlastPosition = at;
  const float d = engine::Vector3::Dot(transform().right(), m.normalized());
  targetHorizontal = d > maxAngle ? 1.f : (d < minAngle ? -1.f : 0.f);
  // With the defaults, a movement of 0.02 gives k = 0.2 and counts as running, while 0.005 gives
  // 0.05 and does not.
  const float k = std::min(len * 10.f, maxDistance);
  running = k > minDistance;
  if (running) iddle = false;
  if (running) {
    horizontal = engine::Mathf::MoveTowards(horizontal, targetHorizontal, runningSpeed);
  } else if (iddle) {
    horizontal = engine::Mathf::MoveTowards(horizontal, targetHorizontal, iddleSpeed);
  } else {
    horizontal = engine::Mathf::MoveTowards(horizontal, 0.f, runningSpeed);
    if (std::fabs(horizontal) < 0.1f) iddle = true;
  }
  // With the defaults, a swing of 0.5 gives 10 degrees about x, 15 about y and 45 about z.
  horizontalAngle = maxHorizontalMove * horizontal;
  transform().SetLocalRotation(engine::Quaternion::Euler(maxVerticalMove, twist * horizontal, horizontalAngle));
}

// --- RotBone ----------------------------------------------------------------------------------

void RotBone::OnFirstFrame() {
  engine::Transform* first = transform().GetChild(0);
  child = first ? &first->object() : nullptr;
  originalLocalRot = transform().localRotation();
  const engine::Vector3 tip = first ? first->position() : transform().position();
  lastTipPos = tip;
  originalDir = tip - transform().position();
}

void RotBone::OnFrame() { Move(); }

void RotBone::Move() {
  if (!child) return;
  engine::Transform& t = transform();
  // Back to the rest pose first: the child moves along, so its position is read at rest, and the
  // turn is added to the rest rotation instead of piling up frame after frame.
  t.SetLocalRotation(originalLocalRot);
  const engine::Quaternion r = t.rotation();
  t.SetRotation(r * GetRotationToChild());
  const engine::Vector3 c = child->transform().position();
  const engine::Vector3 hanging = t.position() - engine::Vector3{0.f, originalDir.magnitude(), 0.f};
  // The stored tip starts from where the child now is and goes a `speed` share of the way to the
  // hanging point, 1% with the default 0.01.
  lastTipPos = c + (hanging - c) * engine::Mathf::Clamp01(speed);
}

engine::Quaternion RotBone::GetRotationToChild() {
  const engine::Transform& t = transform();
  dirPosToChild = t.TransformDirection(child->transform().position() - t.position());
  dirPosToLastChild = t.TransformDirection(lastTipPos - t.position());
  rot = engine::Quaternion::FromToRotation(dirPosToChild, dirPosToLastChild);
  return rot;
}

// --- RotPart ----------------------------------------------------------------------------------

void RotPart::OnCreated() {
  originalRotation = transform().localEulerAngles();
  if (setValueByParent) SetParentValues();
}

// Reads the values afresh from the part above on each run, so a retry does not halve the speed
// twice: 8 above gives 4 here. While the part above has no target, a retry is booked and OnFrame
// does nothing if this part has none either.
void RotPart::SetParentValues() {
  engine::Transform* parent = transform().parent();
  const RotPart* above = parent ? parent->object().GetComponent<RotPart>() : nullptr;
  if (!above) {
    engine::Log::Warning("RotPart on '" + name() + "': no RotPart on its parent to take values from; it stays off");
    SetEnabled(false);
    return;
  }
  if (!above->target)
    Invoke("SetParentValues", kRetry);
  else
    target = above->target;
  limitMag = above->limitMag;
  speed = above->speed * 0.5f;
  limitAngle = above->limitAngle;
  SetEnabled(true);
}

void RotPart::OnEnabled() {
  if (target) targetLastPosition = target->transform().position();
}

// Gives the side as +1 or -1, or 0 when the cross product is shorter than limitMag. With up along
// y, forward (0,0,1) and a movement of (0.2,0,0) give (0,0.2,0), which passes the default 0.1 and
// yields +1. The target must be set.
float RotPart::Side(const engine::Vector3& a, const engine::Vector3& b) const {
  const engine::Vector3 c = engine::Vector3::Cross(a, b);
  if (c.magnitude() < limitMag) return 0.f;
  const float s = engine::Vector3::Dot(c, target->transform().up());
  return s > 0.f ? 1.f : (s < 0.f ? -1.f : 0.f);
}

void RotPart::GetTargetMovement() {
  const engine::Transform& aim = target->transform();
  const engine::Vector3 m = aim.position() - targetLastPosition;
  const float dt = engine::Time::deltaTime();
  // At 5 per second the tilt value needs 0.2 s from 0 to 1, whatever the frame rate.
  targetAngleH = engine::Mathf::MoveTowards(targetAngleH, Side(aim.forward(), m), 5.f * dt);
  targetAngleV = engine::Mathf::MoveTowards(targetAngleV, Side(m, aim.right()), 5.f * dt);
  targetLastPosition = aim.position();
}

// The step grows with the measured angle: 30 degrees at speed 5 over a 0.02 s frame allows 3
// degrees.
void RotPart::SetSpeed() {
  angle = engine::Quaternion::Angle(transform().localRotation(), engine::Quaternion::Euler(targetRotation));
  velocity = angle * speed * engine::Time::deltaTime();
}

void RotPart::OnFrame() {
  if (!target) return;
  GetTargetMovement();
  targetRotation = {targetAngleV * limitAngle, 0.f, limitAngle * targetAngleH};
  SetSpeed();
  targetRotation += originalRotation;
  if (limitXAxis && targetRotation.x < originalRotation.x) targetRotation.x = originalRotation.x;
  transform().SetLocalRotation(
      TurnToward(transform().localRotation(), engine::Quaternion::Euler(targetRotation), velocity));
}

ENGINE_REFLECT(BonePhysics) {
  Field("iddleSpeed", &BonePhysics::iddleSpeed);
  Field("maxHorizontalMove", &BonePhysics::maxHorizontalMove);
  Field("maxVerticalMove", &BonePhysics::maxVerticalMove);
  Field("twist", &BonePhysics::twist);
  Field("target", &BonePhysics::target);
  Field("minAngle", &BonePhysics::minAngle);
  Field("maxAngle", &BonePhysics::maxAngle);
  Field("maxDistance", &BonePhysics::maxDistance);
  Field("minDistance", &BonePhysics::minDistance);
  Field("runningSpeed", &BonePhysics::runningSpeed);
}

ENGINE_REFLECT(RotBone) {
  Field("debug", &RotBone::debug);
  Field("radius", &RotBone::radius);
  Field("speed", &RotBone::speed);
  Method("Move", &RotBone::Move);
}

ENGINE_REFLECT(RotPart) {
  Field("target", &RotPart::target);
  Field("speed", &RotPart::speed);
  Field("limitAngle", &RotPart::limitAngle);
  Field("setValueByParent", &RotPart::setValueByParent);
  Field("limitXAxis", &RotPart::limitXAxis);
  Field("limitMag", &RotPart::limitMag);
  Method("SetSpeed", &RotPart::SetSpeed);
  Method("SetParentValues", &RotPart::SetParentValues);
  Method("GetTargetMovement", &RotPart::GetTargetMovement);
}

}  // namespace vantor
