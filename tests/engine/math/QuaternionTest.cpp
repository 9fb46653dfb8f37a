#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/MathTestUtil.h"

using engine::Quaternion;
using engine::Vector3;
using mathtest::IsUnit;
using mathtest::SameRotation;
using mathtest::VecNear;

namespace {

const Vector3 kRight = Vector3::right(), kLeft = Vector3::left(), kUp = Vector3::up(),
              kDown = Vector3::down(), kForward = Vector3::forward(), kBack = Vector3::back();

TEST(MathQuaternion, AngleAxisTurnsTheWayTheAxesPromise) {
  struct Case {
    float angle;
    Vector3 axis, input, expected;
  };
  const std::vector<Case> cases = {
      // Positive about up is clockwise seen from above: forward turns to the right.
      {90, kUp, kForward, kRight},
      {-90, kUp, kForward, kLeft},
      {90, kUp, kRight, kBack},
      {180, kUp, kForward, kBack},
      // Positive about right pitches forward down and up forward.
      {90, kRight, kForward, kDown},
      {90, kRight, kUp, kForward},
      // Positive about forward rolls right up.
      {90, kForward, kRight, kUp},
      {90, kForward, kUp, kLeft},
      // The axis need not be unit length.
      {90, Vector3(0, 5, 0), kForward, kRight},
      {120, Vector3(1, 1, 1), kRight, kUp},
      {360, kUp, kForward, kForward},
      // A zero axis gives identity.
      {90, Vector3::zero(), kForward, kForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " about " << c.axis);
    const Quaternion q = Quaternion::AngleAxis(c.angle, c.axis);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * c.input, c.expected));
  }
}

TEST(MathQuaternion, CompositionAppliesTheRightOperandFirst) {
  const std::vector<Quaternion> rotations = {
      Quaternion::AngleAxis(90, kUp), Quaternion::AngleAxis(90, kRight),
      Quaternion::AngleAxis(37, Vector3(1, 2, 3)), Quaternion::Euler(10, 200, -70)};
  const std::vector<Vector3> vectors = {kForward, kUp, Vector3(1, -2, 0.5f)};
  for (const Quaternion& a : rotations)
    for (const Quaternion& b : rotations)
      for (const Vector3& v : vectors) EXPECT_TRUE(VecNear((a * b) * v, a * (b * v)));
  // A concrete pair where the order matters: pitch down, then turn right.
  const Quaternion yaw = Quaternion::AngleAxis(90, kUp), pitch = Quaternion::AngleAxis(90, kRight);
  EXPECT_TRUE(VecNear((yaw * pitch) * kUp, kRight));
  EXPECT_TRUE(VecNear((pitch * yaw) * kUp, kForward));
}

TEST(MathQuaternion, EulerTurnsZThenXThenY) {
  struct Case {
    Vector3 euler, input, expected;
  };
  const std::vector<Case> cases = {
      {{0, 90, 0}, kForward, kRight},
      {{90, 0, 0}, kForward, kDown},
      {{0, 0, 90}, kRight, kUp},
      // z before y: up rolls to left, then turns to forward (y before z would give left).
      {{0, 90, 90}, kUp, kForward},
      // z before x: up rolls to left and stays (x before z would give forward).
      {{90, 0, 90}, kUp, kLeft},
      // x before y: forward pitches down and stays (y before x would give right).
      {{90, 90, 0}, kForward, kDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Euler" << c.euler);
    EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.input, c.expected));
  }
  // Against composing the three axis rotations, for angles that are not right angles.
  const std::vector<Vector3> triples = {{30, 45, 60}, {-20, 170, 95}, {250, -35, 400}, {90, 10, 20}};
  for (const Vector3& e : triples) {
    const Quaternion composed = Quaternion::AngleAxis(e.y, kUp) *
                                Quaternion::AngleAxis(e.x, kRight) *
                                Quaternion::AngleAxis(e.z, kForward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << "Euler" << e;
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed));
  }
}

void ExpectInRange(const Vector3& e) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f) << e;
    EXPECT_LT(e[i], 360.0f) << e;
  }
}

TEST(MathQuaternion, EulerAnglesReadBackTheSameRotationInRange) {
  struct Case {
    Vector3 input;
    bool checkExact;  // read-back must equal `expected` (away from the poles)
    Vector3 expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, true, {0, 0, 0}},
      {{10, 20, 30}, true, {10, 20, 30}},
      {{-30, 400, -10}, true, {330, 40, 350}},
      {{-90.5f, 0, 0}, false, {}},
      {{370, -370, 725}, true, {10, 350, 5}},
      {{45, 180, 270}, true, {45, 180, 270}},
      {{-1e-4f, -1e-4f, -1e-4f}, false, {}},
      {{359.9999f, 0, 0}, false, {}},
      // x beyond 90 reads back as the equivalent triple with x in the lower or upper quarter.
      {{120, 0, 0}, true, {60, 180, 180}},
      {{200, 30, 40}, true, {340, 210, 220}},
      // Poles: y and z turn about the same axis; z reads back as 0 and y takes up the
      // difference (x = 90) or the sum (x = 270).
      {{90, 0, 0}, true, {90, 0, 0}},
      {{90, 30, 0}, true, {90, 30, 0}},
      {{90, 30, 40}, true, {90, 350, 0}},
      {{270, 0, 0}, true, {270, 0, 0}},
      {{270, 100, 50}, true, {270, 150, 0}},
      {{-90, 45, 45}, true, {270, 90, 0}},
      {{450, 10, 10}, true, {90, 0, 0}},
      {{89.99f, 20, 30}, false, {}},
      {{90.01f, 20, 30}, false, {}},
      {{269.99f, 300, 15}, false, {}},
      {{89.9f, 0, 170}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Euler" << c.input);
    const Quaternion q = Quaternion::Euler(c.input);
    const Vector3 back = q.eulerAngles();
    ExpectInRange(back);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 2e-4f)) << "read back " << back;
    if (c.checkExact) {
      // Compared as angles, so 359.9999 matches 0.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(engine::Mathf::DeltaAngle(back[i], c.expected[i]), 0.0f, 1e-3f)
            << "read back " << back << ", expected " << c.expected;
    }
  }
}

TEST(MathQuaternion, EulerAnglesRoundTripOverAGrid) {
  // Steps that are not divisors of 90 cover many quadrant combinations; 90 adds the poles.
  const std::vector<float> angles = {-450, -271, -90, -37, 0, 23, 90, 131, 179, 180, 233, 270, 314, 359, 721};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 back = q.eulerAngles();
        ExpectInRange(back);
        ASSERT_TRUE(SameRotation(Quaternion::Euler(back), q, 2e-4f))
            << "Euler(" << x << ", " << y << ", " << z << ") read back " << back;
      }
}

TEST(MathQuaternion, LookRotationEdgeCases) {
  struct Case {
    const char* name;
    Vector3 forward, up;
  };
  const std::vector<Case> cases = {
      {"ahead", kForward, kUp},
      {"right", kRight, kUp},
      {"backwards", kBack, kUp},
      {"diagonal", Vector3(1, 1, 1), kUp},
      {"scaled", Vector3(0, 0, 50), kUp},
      {"straight up", kUp, kUp},
      {"straight down", kDown, kUp},
      {"custom up", kForward, kRight},
      {"zero up", kRight, Vector3::zero()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * kForward, c.forward.normalized()));
    // The turned up leans towards the requested up whenever the two are not parallel.
    const Vector3 side = Vector3::Cross(c.up, c.forward);
    if (side.sqrMagnitude() > 1e-6f) {
      const Vector3 turnedUp = q * kUp;
      EXPECT_NEAR(Vector3::Dot(turnedUp, c.forward.normalized()), 0.0f, 1e-5f);
      EXPECT_TRUE(VecNear(Vector3::Cross(turnedUp, q * kForward), q * kRight));
      EXPECT_TRUE(
          VecNear(turnedUp, Vector3::ProjectOnPlane(c.up, c.forward).normalized()));
    }
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kRight), Quaternion::Euler(0, 90, 0)));
  // Backwards is a half turn about up, not a roll.
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(kBack) * kUp, kUp));
  // Looking straight up or down keeps the right side to the right.
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(kUp) * kRight, kRight));
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(kDown) * kRight, kRight));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kDown), Quaternion::Euler(90, 0, 0)));
}

TEST(MathQuaternion, FromToRotationTurnsFromOntoTo) {
  struct Case {
    Vector3 from, to;
  };
  const std::vector<Case> cases = {
      {kForward, kRight},   {kForward, kForward},          {kUp, Vector3(0, 3, 0)},
      {kForward, kBack},    {kBack, kForward},             {kUp, kDown},
      {kRight, kLeft},      {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
      {Vector3(1, 2, 3), Vector3(-2, 0.5f, 7)},
      {kForward, Vector3(1e-4f, 0, -1)},  // almost opposite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * c.from.normalized(), c.to.normalized()));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 0.05f);
  }
  // Turning around horizontally happens about up, so a standing figure stays upright.
  EXPECT_TRUE(VecNear(Quaternion::FromToRotation(kForward, kBack) * kUp, kUp));
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), kUp), Quaternion::identity());
  EXPECT_EQ(Quaternion::FromToRotation(kUp, Vector3::zero()), Quaternion::identity());
}

TEST(MathQuaternion, SlerpAndLerpEndpointsMidpointAndShortestPath) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(90, kUp);
  // 270 clockwise is 90 anticlockwise: the shorter way goes through -45.
  const Quaternion far = Quaternion::AngleAxis(270, kUp);
  struct Case {
    const char* name;
    Quaternion (*fn)(const Quaternion&, const Quaternion&, float);
    bool clamped;
  };
  const std::vector<Case> fns = {{"Slerp", &Quaternion::Slerp, true},
                                 {"SlerpUnclamped", &Quaternion::SlerpUnclamped, false},
                                 {"Lerp", &Quaternion::Lerp, true},
                                 {"LerpUnclamped", &Quaternion::LerpUnclamped, false}};
  for (const Case& f : fns) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(SameRotation(f.fn(a, b, 0), a));
    EXPECT_TRUE(SameRotation(f.fn(a, b, 1), b));
    EXPECT_TRUE(SameRotation(f.fn(a, b, 0.5f), Quaternion::AngleAxis(45, kUp)));
    EXPECT_TRUE(SameRotation(f.fn(a, far, 0.5f), Quaternion::AngleAxis(-45, kUp)));
    EXPECT_TRUE(IsUnit(f.fn(a, b, 0.3f)));
    if (f.clamped) {
      EXPECT_TRUE(SameRotation(f.fn(a, b, 2), b));
      EXPECT_TRUE(SameRotation(f.fn(a, b, -1), a));
    }
  }
  // Slerp moves at constant angular speed; unclamped it keeps going past the end.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, kUp)));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(135, kUp)));
  // Nearly equal inputs do not produce NaN.
  const Quaternion c = Quaternion::AngleAxis(1e-3f, kUp);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), a));
}

TEST(MathQuaternion, RotateTowardsStepsWithoutOvershooting) {
  const Quaternion from = Quaternion::Euler(0, 10, 0);
  const Quaternion to = Quaternion::Euler(30, 100, 20);
  const float total = Quaternion::Angle(from, to);
  ASSERT_GT(total, 50.0f);

  EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 20)), 20.0f, 0.01f);
  EXPECT_EQ(Quaternion::RotateTowards(from, to, total + 1), to);
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);

  Quaternion q = from;
  float remaining = total;
  int steps = 0;
  while (!(q == to) && steps < 100) {
    q = Quaternion::RotateTowards(q, to, 7);
    const float now = Quaternion::Angle(q, to);
    EXPECT_LT(now, remaining + 1e-3f);
    EXPECT_NEAR(remaining - now, std::fmin(7.0f, remaining), 0.05f);
    remaining = now;
    ++steps;
  }
  EXPECT_EQ(q, to);
  EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7)));
}

TEST(MathQuaternion, AngleInverseAndAngleAxisReadBack) {
  const Quaternion q = Quaternion::AngleAxis(70, Vector3(1, -2, 0.5f));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 70.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 0.0f);

  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  const Vector3 v(3, -1, 2);
  EXPECT_TRUE(VecNear(Quaternion::Inverse(q) * (q * v), v));
  // Inverse of a non-unit quaternion still undoes it.
  const Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(scaled) * scaled, Quaternion::identity()));

  float angle = 0;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-3f);
  EXPECT_TRUE(VecNear(axis, Vector3(1, -2, 0.5f).normalized()));
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-6f);

  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
  EXPECT_TRUE(IsUnit(Quaternion(1, 2, 3, 4).normalized()));
}

}  // namespace
