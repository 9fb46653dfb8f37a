/*
 * Lets the maths tests print vectors and quaternions and compare them within a tolerance. The
 * predicates return an AssertionResult, so a failed EXPECT_TRUE shows the values involved instead
 * of just "false". The stream operators sit in namespace engine so that argument-dependent lookup
 * finds them, both from gtest and from the predicates in mathtest.
 */
#pragma once
// Tolerant comparisons for the maths tests. Rotations are compared by the images of the three
// axes, so q and -q (the same rotation) count as equal.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) {
  return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace mathtest {

inline ::testing::AssertionResult VecNear(const engine::Vector3& actual,
                                          const engine::Vector3& expected, float tol = 1e-4f) {
  // The tolerance bounds the straight-line distance, not each component. A NaN distance fails this
  // comparison and so counts as a mismatch.
  if (engine::Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline ::testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                               const engine::Quaternion& expected,
                                               float tol = 1e-4f) {
  using engine::Vector3;
  for (const Vector3& axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    const Vector3 a = actual * axis, e = expected * axis;
    if (Vector3::Distance(a, e) > tol)
      return ::testing::AssertionFailure()
             << "rotation " << actual << " maps " << axis << " to " << a << ", expected " << e
             << " (from " << expected << ")";
  }
  return ::testing::AssertionSuccess();
}

// The tolerance applies to the squared length, which drifts about twice as fast as the length: a
// length of 1.00001 squares to about 1.00002 and already fails the default.
inline ::testing::AssertionResult IsUnit(const engine::Quaternion& q, float tol = 1e-5f) {
  const float n = engine::Quaternion::Dot(q, q);
  if (std::fabs(n - 1.0f) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << q << " has squared length " << n;
}

}  // namespace mathtest
