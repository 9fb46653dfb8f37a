#include "engine/math/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"

using engine::Curve;
using engine::Keyframe;

namespace {

struct Sample {
  float t, expected;
};

void ExpectSamples(const Curve& curve, const std::vector<Sample>& samples, float tol = 1e-5f) {
  for (const Sample& s : samples)
    EXPECT_NEAR(curve.Evaluate(s.t), s.expected, tol) << "at t = " << s.t;
}

TEST(MathCurve, EmptyAndSingleKeyCurves) {
  Curve empty;
  ExpectSamples(empty, {{-1, 0}, {0, 0}, {5, 0}});
  Curve single;
  EXPECT_EQ(single.AddKey(2, 7), 0);
  ExpectSamples(single, {{-100, 7}, {2, 7}, {100, 7}});
}

TEST(MathCurve, LinearInterpolatesAndClampsOutsideItsKeys) {
  ExpectSamples(Curve::Linear(0, 0, 1, 10),
                {{-5, 0}, {0, 0}, {0.25f, 2.5f}, {0.5f, 5}, {0.9f, 9}, {1, 10}, {3, 10}});
  // Another time range and a falling value.
  ExpectSamples(Curve::Linear(2, 5, 6, -3), {{0, 5}, {3, 3}, {4, 1}, {5.5f, -2}, {7, -3}});
}

TEST(MathCurve, EaseInOutStartsAndEndsFlat) {
  const Curve c = Curve::EaseInOut(0, 0, 1, 1);
  // Smoothstep shape: 3s^2 - 2s^3.
  ExpectSamples(c, {{0, 0}, {0.1f, 0.028f}, {0.5f, 0.5f}, {0.9f, 0.972f}, {1, 1}, {2, 1}});
  float last = 0;
  for (int i = 1; i <= 100; ++i) {
    const float t = i / 100.0f;
    const float v = c.Evaluate(t);
    EXPECT_GE(v, last) << "not monotonic at " << t;
    EXPECT_NEAR(v + c.Evaluate(1 - t), 1.0f, 1e-5f) << "not symmetric at " << t;
    last = v;
  }
  // Slower than linear near the start, faster near the middle.
  EXPECT_LT(c.Evaluate(0.2f), 0.2f);
  ExpectSamples(Curve::Constant(0, 1, 4), {{-1, 4}, {0.3f, 4}, {2, 4}});
}

TEST(MathCurve, TangentsShapeTheSegments) {
  // Out-tangent 2 at the first key, flat in-tangent at the second, over one time unit:
  // h10(0.5) * 2 + h01(0.5) * 1 = 0.125 * 2 + 0.5.
  Curve c({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
  ExpectSamples(c, {{0.5f, 0.75f}});
  // Tangents are slopes per unit of time, so stretching the segment scales their effect.
  Curve wide({Keyframe(0, 0, 0, 2), Keyframe(4, 1, 0, 0)});
  ExpectSamples(wide, {{2, 0.125f * 4 * 2 + 0.5f}});
  // An infinite out-tangent holds the value until the next key.
  const float inf = std::numeric_limits<float>::infinity();
  Curve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
  ExpectSamples(step, {{0.5f, 1}, {0.99f, 1}, {1, 5}});
}

TEST(MathCurve, KeysStaySortedAndEachSegmentIsUsed) {
  Curve c;
  EXPECT_EQ(c.AddKey({2, 20, 10, 10}), 0);
  EXPECT_EQ(c.AddKey({0, 0, 10, 10}), 0);
  EXPECT_EQ(c.AddKey({1, 10, 10, 10}), 1);
  EXPECT_EQ(c.AddKey(1, 99), -1);  // time already taken
  ASSERT_EQ(c.length(), 3u);
  for (size_t i = 1; i < c.keys().size(); ++i) EXPECT_LT(c.keys()[i - 1].time, c.keys()[i].time);
  ExpectSamples(c, {{0, 0}, {0.5f, 5}, {1, 10}, {1.5f, 15}, {2, 20}, {9, 20}});

  c.RemoveKey(2);
  c.RemoveKey(7);  // ignored
  c.RemoveKey(-1);
  ExpectSamples(c, {{1.5f, 10}});
}

TEST(MathCurve, NonFiniteInputIsRefused) {
  engine::LogCapture capture;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Curve c = Curve::Linear(0, 0, 1, 1);
  EXPECT_EQ(c.AddKey(nan, 1), -1);
  EXPECT_EQ(c.AddKey(0.5f, inf), -1);
  EXPECT_EQ(c.length(), 2u);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "non-finite"), 2u);
  // A NaN tangent counts as flat rather than poisoning every value.
  EXPECT_EQ(c.AddKey({2, 1, nan, nan}), 2);
  EXPECT_TRUE(std::isfinite(c.Evaluate(1.5f)));
  EXPECT_EQ(c.Evaluate(nan), 0.0f);
}

}  // namespace
