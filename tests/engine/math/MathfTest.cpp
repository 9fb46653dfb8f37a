/*
 * Pins down the scalar maths helpers: angle wrapping, stepping, interpolation, tolerant
 * comparison, rounding and damped smoothing. Most tests walk a table of inputs and expected
 * results, with the arguments put in the failure message so that a bad row can be found. The
 * tables concentrate on boundaries, such as half turns, zero lengths, ties, NaN and values too
 * large for an int. SmoothDamp is instead run frame by frame, since its velocity carries over from
 * one call to the next.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace Mathf = engine::Mathf;

namespace {

// Holds the two arguments in call order; what they mean depends on the function the table is for.
struct Pair {
  float a, b, expected;
};

TEST(MathMathf, DeltaAngleIsTheShortestWayInHalfOpenRange) {
  // The range is (-180, 180]: a half turn in either direction reads as +180, while 0 to 181 flips
  // to -179.
  const std::vector<Pair> cases = {
      {0, 90, 90},      {0, 270, -90},    {0, 180, 180},    {180, 0, 180},
      {0, -180, 180},   {350, 10, 20},    {10, 350, -20},   {10, -350, 0},
      {-720, 30, 30},   {1080, -30, -30}, {45, 45, 0},      {0, 181, -179},
      {0, 179, 179},    {-170, 170, -20}, {720, 0, 0},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(testing::Message() << "DeltaAngle(" << c.a << ", " << c.b << ")");
    const float d = Mathf::DeltaAngle(c.a, c.b);
    EXPECT_NEAR(d, c.expected, 1e-4f);
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
}

TEST(MathMathf, RepeatAndWrapAngleStayBelowTheirLength) {
  // Negative values wrap upwards: -7 with length 4 becomes -7 + 8 = 1. A zero or negative length
  // gives 0 instead of dividing by it.
  const std::vector<Pair> repeat = {
      {5, 3, 2},     {-1, 3, 2}, {3, 3, 0},    {-3, 3, 0},   {0, 3, 0},
      {7.5f, 2.5f, 0}, {2.9f, 3, 2.9f}, {-7, 4, 1}, {1, 0, 0},  {1, -2, 0},
  };
  for (const Pair& c : repeat) {
    SCOPED_TRACE(testing::Message() << "Repeat(" << c.a << ", " << c.b << ")");
    EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f);
  }
  struct Wrap {
    float in, expected;
  };
  // The -1e-6 row is the delicate one: adding 360 to it rounds to exactly 360 in float, which
  // would break the upper bound checked below.
  const std::vector<Wrap> wrap = {{0, 0},      {360, 0},   {-90, 270}, {725, 5},  {-0.0f, 0},
                                  {-360, 0},   {359.5f, 359.5f},     {-1e-6f, 0}, {1e-3f, 1e-3f},
                                  {-1e-3f, 359.999f}, {3600.25f, 0.25f}};
  for (const Wrap& c : wrap) {
    SCOPED_TRACE(testing::Message() << "WrapAngle(" << c.in << ")");
    const float w = Mathf::WrapAngle(c.in);
    EXPECT_GE(w, 0.0f);
    EXPECT_LT(w, 360.0f);
    // 0 and values just below 360 are the same angle.
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(w, c.expected)), 0.0f, 1e-3f);
  }
  // Checked exactly, because the angle comparison above would also accept a value just under 360.
  EXPECT_EQ(Mathf::WrapAngle(360.0f), 0.0f);
  EXPECT_EQ(Mathf::WrapAngle(-720.0f), 0.0f);
}

TEST(MathMathf, PingPongBouncesBetweenZeroAndLength) {
  // One full cycle is twice the length: 5 with length 2 is 1 into the second cycle, and 3 is on
  // the way back down, at 1. A zero length gives 0.
  const std::vector<Pair> cases = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1},
                                   {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}, {1, 0, 0}};
  for (const Pair& c : cases)
    EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a << ", " << c.b;
}

TEST(MathMathf, MoveTowardsScalarsAndAngles) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // A step longer than the gap stops at the target (9 to 10 by 3). A negative step moves away from
  // it, so 0 towards 10 by -1 gives -1.
  const std::vector<Case> linear = {
      {0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10}, {5, 5, 1, 5}, {0, 10, 0, 0}, {0, 10, -1, -1}};
  for (const Case& c : linear)
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;

  // Going from 350 to 10 is a gap of 20, so a step of 30 covers it and returns the target as
  // given, 10 and not 370.
  const std::vector<Case> angular = {
      {350, 10, 5, 355},  // across 0 the short way
      {10, 350, 5, 5},
      {350, 10, 30, 10},  // lands exactly on the target as given
      {0, 180, 10, 10},
      {0, 90, 90, 90},
  };
  for (const Case& c : angular)
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;

  // Halfway may come out as 0 or 360, which are the same angle, so the result is wrapped before
  // comparing.
  EXPECT_NEAR(Mathf::WrapAngle(Mathf::LerpAngle(350, 10, 0.5f)), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.25f), 5);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);
}

TEST(MathMathf, ClampLerpAndInverseLerp) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, 5), 4.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, -5), 2.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
  // Reversed ends work as well: (3.5 - 4) / (2 - 4) = 0.25. Equal ends, on the next line, give 0
  // rather than 0 / 0.
  EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // Negative zero counts as positive, so the sign bit alone must not decide.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_NEAR(Mathf::PI * Mathf::Rad2Deg, 180.0f, 1e-4f);
  EXPECT_NEAR(90 * Mathf::Deg2Rad, Mathf::PI / 2, 1e-6f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(MathMathf, ApproximatelyUsesARelativeTolerance) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // A gap of 0.5 passes at a million, where it is tiny in proportion, while 0.001 next to 1 fails
  // below.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  // Infinity minus infinity is NaN, so a test of the difference alone would fail here.
  EXPECT_TRUE(Mathf::Approximately(Mathf::Infinity, Mathf::Infinity));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(MathMathf, RoundingToIntegers) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  // Ties round to the even neighbour: 0.5 gives 0, but 1.5 and 2.5 both give 2. Values outside the
  // int range saturate and NaN gives 0; a plain cast would be undefined behaviour for these.
  const std::vector<Case> cases = {
      {0.5f, 0, 0, 1},   {1.5f, 2, 1, 2},    {2.5f, 2, 2, 3},    {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {2.4f, 2, 2, 3},  {-2.6f, -3, -3, -2}, {3.0f, 3, 3, 3},
      {1e20f, INT_MAX, INT_MAX, INT_MAX}, {-1e20f, INT_MIN, INT_MIN, INT_MIN},
      {NAN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
  }
}

TEST(MathMathf, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    float start, target, smoothTime, dt, maxSpeed;
    float startVelocity = 0;
  };
  const std::vector<Case> cases = {
      {0, 10, 0.3f, 1.0f / 60, Mathf::Infinity},
      {10, -5, 1.0f, 1.0f / 30, Mathf::Infinity},
      {0, 100, 0.5f, 1.0f / 60, 20},
      {0, 1, 0.05f, 0.5f, Mathf::Infinity},  // frame much longer than the smoothing time
      {3, 3, 0.2f, 1.0f / 60, Mathf::Infinity},
      {0, 1, 0.0f, 1.0f / 60, Mathf::Infinity},  // zero smoothing time snaps quickly
      // Arriving fast (the target moved closer): the spring would carry it past the target.
      {0, 1, 0.3f, 1.0f / 60, Mathf::Infinity, 200},
      {0, -1, 0.3f, 1.0f / 60, Mathf::Infinity, -200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " in " << c.smoothTime);
    float value = c.start, velocity = c.startVelocity;
    // Multiplying by the starting direction lets one check serve rising and falling targets: the
    // product turns negative only once the value has crossed over.
    const float side = c.target - c.start;
    for (int frame = 0; frame < 2000; ++frame) {
      const float before = value;
      // The velocity is updated in place and must be kept between frames; it is the smoothing's
      // only memory.
      value = Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, c.dt, c.maxSpeed);
      ASSERT_TRUE(std::isfinite(value) && std::isfinite(velocity));
      // Never past the target.
      ASSERT_GE((c.target - value) * side, 0.0f) << "frame " << frame << " value " << value;
      // The speed limit holds per frame.
      if (c.startVelocity == 0) {
        // With a limit of 20 and 1/60 s frames, a step may be at most about 0.333, plus a little
        // slack for rounding. Rows that start with their own velocity are left out.
        ASSERT_LE(std::fabs(value - before), c.maxSpeed * c.dt * 1.001f + 1e-6f);
      }
    }
    EXPECT_NEAR(value, c.target, 1e-3f);
  }
  // A zero time step changes nothing and leaves no NaN behind.
  float velocity = 2;
  EXPECT_EQ(Mathf::SmoothDamp(1, 5, velocity, 0.3f, 0), 1.0f);
  EXPECT_EQ(velocity, 2.0f);
  // The angle variant goes the short way across 0.
  float angularVelocity = 0;
  // The long way round would lower the angle, so a first step above 350 shows that it heads up
  // through 360.
  const float next = Mathf::SmoothDampAngle(350, 10, angularVelocity, 0.3f, 1.0f / 60);
  EXPECT_GT(next, 350.0f);
}

}  // namespace
