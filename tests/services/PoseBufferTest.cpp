// Where a copy stands between its owner's samples: interpolated, held before the first, carried on
// a little past the last, across a wrap of the server's clock.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "services/mp/PoseBuffer.h"

namespace vantor::services::mp {
namespace {

// A sample that differs only in time and x, with no rotation.
PoseBuffer::Pose At(int32_t ms, float x) { return {ms, {x, 0, 0}, engine::Quaternion::identity()}; }

TEST(PoseBuffer, ThePoseAtAServerTimeComesFromTheSamplesAroundIt) {
  // Adding 50 gives -2147483619. The sums below are done in uint32_t because overflow of a signed
  // integer is undefined.
  constexpr int32_t kWrap = std::numeric_limits<int32_t>::max() - 20;  // the next 50 ms wrap
  struct Case {
    const char* what;
    std::vector<PoseBuffer::Pose> samples;
    int32_t shownAt;
    float x;
  };
  // The speed past the newest sample comes from the last two: 1 unit in 50 ms, so 40 ms later x is
  // 1 + 0.8 = 1.8. At 1500 only 100 ms count, which gives 1 + 2 = 3. With four samples the one
  // holding 9 is gone, and 1000 then lies before the oldest kept.
  const std::vector<Case> cases = {
      {"one sample", {At(1000, 2)}, 5000, 2},
      {"between two", {At(1000, 0), At(1050, 1)}, 1025, 0.5f},
      {"between the second and third", {At(1000, 0), At(1050, 1), At(1100, 3)}, 1075, 2},
      {"before the oldest", {At(1000, 0), At(1050, 1)}, 900, 0},
      {"past the newest, at its speed", {At(1000, 0), At(1050, 1)}, 1090, 1.8f},
      {"at most 100 ms past the newest", {At(1000, 0), At(1050, 1)}, 1500, 3},
      {"only the three latest are kept", {At(1000, 9), At(1050, 0), At(1100, 1), At(1150, 2)}, 1000, 0},
      {"an older sample starts anew", {At(1000, 0), At(1050, 1), At(1020, 7)}, 1050, 7},
      {"across the clock's wrap", {At(kWrap, 0), At(static_cast<int32_t>(static_cast<uint32_t>(kWrap) + 50u), 1)},
       static_cast<int32_t>(static_cast<uint32_t>(kWrap) + 25u), 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh buffer for each case, as what is kept depends on the samples added before.
    PoseBuffer buffer;
    for (const auto& s : c.samples) buffer.Add(s);
    EXPECT_NEAR(buffer.At(c.shownAt).position.x, c.x, 1e-4f);
  }
}

TEST(PoseBuffer, RotationTurnsAlongTheWayAndIsHeldPastTheNewest) {
  PoseBuffer buffer;
  buffer.Add({0, {}, engine::Quaternion::identity()});
  buffer.Add({100, {}, engine::Quaternion::Euler(0, 90, 0)});
  EXPECT_NEAR(engine::Quaternion::Angle(buffer.At(50).rotation, engine::Quaternion::Euler(0, 45, 0)), 0.f, 0.01f);
  // 50 ms past the newest, the turn stays at 90 degrees; carried on like a position it would be
  // 135.
  EXPECT_NEAR(engine::Quaternion::Angle(buffer.At(150).rotation, engine::Quaternion::Euler(0, 90, 0)), 0.f, 0.01f);
}

}  // namespace
}  // namespace vantor::services::mp
