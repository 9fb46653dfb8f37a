/*
 * Checks the arithmetic of Vector3 and Vector2 through their static functions, operators and
 * in-place methods. The larger tests walk a table of cases and put the inputs of the current row
 * into the failure message; the others are single expectations. Results that pass through roots or
 * divisions are mostly compared within a tolerance, while results that must come out exact, such
 * as a zero vector or a reached target, are compared with ==. No state passes from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/MathTestUtil.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

using engine::Vector2;
using engine::Vector3;
using mathtest::VecNear;

namespace {

// With x to the right, y up and z forward, up x forward is (0,1,0) x (0,0,1) = (1,0,0), which is
// right. The three products are the same rule in cyclic order, so swapping the operands in one of
// them would give the opposite axis.
TEST(MathVector3, AxesAreLeftHanded) {
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(-Vector3::left(), Vector3::right());
  EXPECT_EQ(-Vector3::down(), Vector3::up());
  EXPECT_EQ(-Vector3::back(), Vector3::forward());
}

// The sign follows the side of the cross product on which the axis lies: forward x right is up, so
// turning from forward to right about up is +90. For forward and back the cross product is zero,
// and that zero has to count as positive to give 180.
TEST(MathVector3, SignedAngleIsPositiveClockwiseSeenFromAbove) {
  struct Case {
    Vector3 from, to, axis;
    float expected;
  };
  const Vector3 up = Vector3::up();
  const std::vector<Case> cases = {
      {Vector3::forward(), Vector3::right(), up, 90},
      {Vector3::forward(), Vector3::left(), up, -90},
      {Vector3::right(), Vector3::forward(), up, -90},
      {Vector3::forward(), Vector3(1, 0, 1), up, 45},
      {Vector3::forward(), Vector3(-1, 0, -1), up, -135},
      {Vector3::forward(), Vector3::forward(), up, 0},
      {Vector3::forward(), Vector3::back(), up, 180},
      // Lengths do not matter.
      {Vector3(0, 0, 7), Vector3(0.01f, 0, 0), up, 90},
      // Flipping the axis flips the sign.
      {Vector3::forward(), Vector3::right(), Vector3::down(), -90},
      // The angle is the full 3D angle; only the sign comes from the axis.
      {Vector3::forward(), Vector3(1, 1, 0), up, 90},
      // A (near) zero vector gives 0.
      {Vector3::zero(), Vector3::right(), up, 0},
      {Vector3(1e-9f, 0, 0), Vector3(0, 0, 1e-9f), up, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " about " << c.axis);
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-4f);
    // Angle has no axis and so no sign: the row with -135 expects 135 here. The nearly parallel
    // check after the loop rules out a plain float arccosine, because the cosine of 1e-4 radians
    // is about 1 - 5e-9, which rounds to 1 and would give 0.
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.expected), 1e-4f);
  }
  // Nearly parallel vectors still give a small, non-zero angle.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0)), 1e-4f * 57.29578f, 1e-6f);
}

TEST(MathVector3, NormalizeKeepsZeroAndTinyVectorsAtZero) {
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  // A length of 1e-6 already counts as zero, so a tiny vector yields zero instead of a unit vector
  // made of rounding noise.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_TRUE(VecNear(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f), 1e-6f));
  // Normalize changes the vector itself, whereas normalized returns a new one. Here -5 / 5 is
  // exactly -1, so == is enough.
  Vector3 v(0, -5, 0);
  v.Normalize();
  EXPECT_EQ(v, Vector3::down());
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49.0f);
}

TEST(MathVector3, MoveTowardsStopsExactlyOnTarget) {
  struct Case {
    Vector3 current, target;
    float maxDelta;
    Vector3 expected;
  };
  // The distance from the origin to (3,4,0) is 5, so a step of 5 arrives and a step of 100 must
  // not pass it. Equal points must not lead to a division by a zero distance. A negative step
  // moves away from the target: -2 towards (0,0,10) gives (0,0,-2).
  const std::vector<Case> cases = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
      {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
      {{0, 0, 0}, {3, 4, 0}, 100, {3, 4, 0}},
      {{1, 1, 1}, {1, 1, 1}, 2, {1, 1, 1}},
      {{0, 0, 0}, {0, 0, 10}, 0, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 10}, -2, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    EXPECT_TRUE(VecNear(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-6f));
  }
  // Repeated steps land exactly on the target.
  Vector3 p(0, 0, 0);
  const Vector3 target(1, 2, 2);
  // The target is 3 away, so four steps of 0.7 cover 2.8, the fifth takes the remaining 0.2 and
  // the rest must stay put. The comparison is exact, so the last step has to yield the target's
  // own values, not a sum close to them.
  for (int i = 0; i < 10; ++i) p = Vector3::MoveTowards(p, target, 0.7f);
  EXPECT_EQ(p, target);
}

TEST(MathVector3, ProjectionsReflectionAndClamping) {
  const Vector3 v(3, 4, 5);
  // The direction need not have unit length: the dot product is 8, divided by the squared length 4
  // gives 2, and 2 * (0,2,0) is (0,4,0).
  EXPECT_TRUE(VecNear(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane(v, Vector3::up()), Vector3(3, 0, 5)));
  // A zero normal defines no plane, so nothing is removed and the vector comes back unchanged.
  EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero()), v);
  EXPECT_TRUE(VecNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0)));

  EXPECT_TRUE(VecNear(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2)));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(1, 0, 0), 2), Vector3(1, 0, 0));

  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(10, 20, 30), 0.5f), Vector3(5, 10, 15));
  // Lerp clamps the factor to 1 and ends at the target; LerpUnclamped with the same factor 2 runs
  // on to twice the distance.
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(10, 20, 30), 2), Vector3(10, 20, 30));
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3(10, 20, 30), 2), Vector3(20, 40, 60));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(4, 5, 6));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);

  Vector3 w(1, 2, 3);
  w[1] = 7;
  EXPECT_EQ(w, Vector3(1, 7, 3));
  EXPECT_EQ(w[2], 3.0f);
  EXPECT_EQ(2.0f * w, w * 2.0f);
  // Equality must tell 3 from 3.0001, so it cannot hide a difference of 1e-4. Use VecNear where
  // rounding is expected.
  EXPECT_NE(w, Vector3(1, 7, 3.0001f));
}

TEST(MathVector3, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    const char* name;
    Vector3 start, target, startVelocity;
  };
  const std::vector<Case> cases = {
      {"at rest", Vector3::zero(), Vector3(10, 0, -4), Vector3::zero()},
      // Arriving fast (the target moved closer): the spring would carry it past the target.
      {"arriving fast", Vector3::zero(), Vector3(1, 0, 0), Vector3(200, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 p = c.start, velocity = c.startVelocity;
    // The direction is fixed at the start. The remaining offset dotted with it turns negative once
    // p has passed the target, which is how the loop detects an overshoot.
    const Vector3 dir = (c.target - p).normalized();
    for (int frame = 0; frame < 600; ++frame) {
      const float before = Vector3::Distance(p, c.target);
      // The same velocity variable goes into each call. At 200 units per second one frame would
      // cover about 3.3 units, over three times the distance of 1 in the second case.
      p = Vector3::SmoothDamp(p, c.target, velocity, 0.3f, 1.0f / 60.0f);
      // Stays on the near side of the target and keeps approaching it.
      ASSERT_GE(Vector3::Dot(c.target - p, dir), -1e-5f) << "frame " << frame << " at " << p;
      ASSERT_LE(Vector3::Distance(p, c.target), before + 1e-6f) << "frame " << frame;
    }
    EXPECT_TRUE(VecNear(p, c.target, 1e-3f));
  }
}

TEST(MathVector2, ArithmeticAndHelpers) {
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
  EXPECT_EQ(Vector2(1, 2) * 3.0f, Vector2(3, 6));
  EXPECT_EQ(3.0f * Vector2(1, 2), Vector2(3, 6));
  EXPECT_EQ(-Vector2(1, -2), Vector2(-1, 2));
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
  EXPECT_FLOAT_EQ(Vector2(0, 9).normalized().y, 1.0f);
  EXPECT_FLOAT_EQ(Vector2::Dot(Vector2::up(), Vector2::right()), 0.0f);
  EXPECT_FLOAT_EQ(Vector2::Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
  EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), 3), Vector2::one());
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(0, 1), 5), Vector2(0, 1));
  EXPECT_FLOAT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(0, 10), 2).y, 2.0f);
  EXPECT_FLOAT_EQ(Vector2::ClampMagnitude(Vector2(0, 10), 1).y, 1.0f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  // Here counterclockwise is positive with x right and y up, the reverse of the Vector3 test's
  // clockwise rule seen from above.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
  // Converting from Vector3 drops z, and converting back fills it with 0, so a round trip loses z.
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector2(1, 2).ToVector3(), Vector3(1, 2, 0));
}

}  // namespace
