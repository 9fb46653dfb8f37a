/*
 * Moves, shortens and measures angles between 2D vectors; the unsigned angle is worked out by
 * Vector3 with z at 0, and SignedAngle then adds the sign.
 */
#include "engine/math/Vector2.h"

namespace engine {

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
  const Vector2 d = target - current;
  const float dist = d.magnitude();
  if (dist == 0.0f || dist <= maxDistanceDelta) return target;
  return current + d / dist * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  const float sq = v.sqrMagnitude();
  if (sq <= maxLength * maxLength) return v;
  return v / std::sqrt(sq) * maxLength;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  return Vector3::Angle(from.ToVector3(), to.ToVector3());
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  const float angle = Angle(from, to);
  // The z of the cross product gives the side; at exactly zero the plus sign stays, so opposite
  // vectors give 180, not -180.
  return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

}  // namespace engine
