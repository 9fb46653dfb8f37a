#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<double> Draws(uint64_t seed) {
  Random::Seed(seed);
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::Range(0, 1000));
    out.push_back(Random::Range(-1.f, 1.f));
    out.push_back(Random::Value());
  }
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(Draws(42), Draws(42));
  EXPECT_NE(Draws(42), Draws(43));

  Random::Seed(7);
  const Random::StateWords saved = Random::State();
  const std::vector<double> first = {double(Random::Range(0, 100)), Random::Value()};
  Random::SetState(saved);
  EXPECT_EQ(first, (std::vector<double>{double(Random::Range(0, 100)), Random::Value()}));

  const Random::StateWords before = Random::State();
  LogCapture log;
  Random::SetState({});  // refused: would only give zeros
  EXPECT_EQ(Random::State(), before);
  EXPECT_EQ(log.Count(LogLevel::Warning, "random"), 1u);
}

// Fixed outputs for fixed seeds: the sequence must not depend on the compiler or platform.
TEST(RandomTest, KnownSequence) {
  Random::Seed(1);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 1000));
  EXPECT_EQ(ints, (std::vector<int>{702, 520, 574, 391, 697, 143, 71, 381}));
  Random::Seed(1);
  EXPECT_EQ(Random::Value(), 0x1.67e56p-1f);
}

TEST(RandomTest, IntRangeExcludesTheUpperBound) {
  struct Case {
    int min, max;
    std::set<int> all;  // every value expected when the range is small; empty for wide ranges
  };
  const std::vector<Case> cases = {
      {0, 6, {0, 1, 2, 3, 4, 5}},
      {-3, 2, {-3, -2, -1, 0, 1}},
      {3, 4, {3}},
      {5, 5, {5}},
      {9, 2, {9}},
      {INT_MIN, INT_MAX, {}},
      {INT_MAX - 2, INT_MAX, {INT_MAX - 2, INT_MAX - 1}},
      {INT_MIN, INT_MIN + 2, {INT_MIN, INT_MIN + 1}},
  };
  Random::Seed(123);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      if (c.max > c.min) {
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.max);
      }
      seen.insert(v);
    }
    if (!c.all.empty()) EXPECT_EQ(seen, c.all);
    else EXPECT_GT(seen.size(), 1900u);
  }
}

TEST(RandomTest, IntRangeIsEvenlySpread) {
  Random::Seed(99);
  std::map<int, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[Random::Range(0, 6)];
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [value, count] : counts) {
    EXPECT_GT(count, 9400) << value;  // 10000 expected, standard deviation about 91
    EXPECT_LT(count, 10600) << value;
  }
}

TEST(RandomTest, FloatRangeStaysInsideBothBounds) {
  struct Case {
    float min, max;
  };
  const std::vector<Case> cases = {
      {0.f, 1.f}, {-2.5f, 7.25f}, {5.f, -5.f}, {3.f, 3.f}, {-FLT_MAX, FLT_MAX}, {1e-30f, 2e-30f}};
  Random::Seed(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 5000; ++i) {
      const float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // Spread over the whole range, not stuck near one end.
    EXPECT_LE(seenLo, lo + (hi / 2 - lo / 2) * 0.01f);
    EXPECT_GE(seenHi, hi - (hi / 2 - lo / 2) * 0.01f);
  }
  // Bounds that are not finite give the lower bound rather than a value computed from them.
  EXPECT_EQ(Random::Range(2.f, std::numeric_limits<float>::infinity()), 2.f);
}

// Seeds whose first draw is exactly the lowest and the highest step: both ends are reachable.
TEST(RandomTest, FloatRangeReachesBothEnds) {
  Random::Seed(15115159);
  EXPECT_EQ(Random::Value(), 0.f);
  Random::Seed(8280086);
  EXPECT_EQ(Random::Value(), 1.f);
  Random::Seed(15115159);
  EXPECT_EQ(Random::Range(-2.5f, 7.25f), -2.5f);
  Random::Seed(8280086);
  EXPECT_EQ(Random::Range(-2.5f, 7.25f), 7.25f);
  Random::Seed(8280086);
  EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.3f);
}

}  // namespace
}  // namespace engine
