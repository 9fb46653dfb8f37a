/*
 * Implements the Vector3 operations for stepping, angles, projection and damped motion.
 * SignedAngle and ProjectOnPlane build on Angle and Project, and SmoothDamp uses ClampMagnitude
 * for its speed limit. Nothing is kept between calls: a SmoothDamp caller holds the velocity and
 * passes the same variable back on each step.
 */
#include "engine/math/Vector3.h"

namespace engine {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  // The zero test matters when maxDistanceDelta is negative: without it, equal points would reach
  // the division by dist.
  if (dist == 0.0f || dist <= maxDistanceDelta) return target;
  return current + d / dist * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const double lengths = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
  if (lengths < 1e-15) return 0.0f;
  // atan2 of |a x b| and a . b keeps precision for nearly parallel vectors, where acos does not.
  const double cx = static_cast<double>(from.y) * to.z - static_cast<double>(from.z) * to.y;
  const double cy = static_cast<double>(from.z) * to.x - static_cast<double>(from.x) * to.z;
  const double cz = static_cast<double>(from.x) * to.y - static_cast<double>(from.y) * to.x;
  const double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y +
                     static_cast<double>(from.z) * to.z;
  // The first argument is never negative, so the result lies in 0..pi and carries no sign.
  const double angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
  return static_cast<float>(angle * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sq = v.sqrMagnitude();
  if (sq <= maxLength * maxLength) return v;
  return v / std::sqrt(sq) * maxLength;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sq = onNormal.sqrMagnitude();
  if (sq < 1e-20f) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
  // A zero, negative or NaN step leaves both position and velocity untouched.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = omega * deltaTime;
  // Approximates exp(-k) without calling it: k = 1 gives 1 / 2.715 = 0.368.
  const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);

  const Vector3 goal = target;
  // Limits the distance the spring sees, not the velocity itself; with the default infinite
  // maxSpeed the change passes through whole.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vector3 clampedTarget = current - change;

  // Needs the incoming velocity, so it is computed before velocity is overwritten; the output
  // below uses it too.
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = clampedTarget + (change + temp) * decay;

  // Never step past the goal.
  if (Dot(goal - current, output - goal) > 0.0f) {
    // Output lies beyond the goal as seen from current, so it snaps there and drops the velocity
    // that would carry it further.
    output = goal;
    velocity = zero();
  }
  return output;
}

}  // namespace engine
