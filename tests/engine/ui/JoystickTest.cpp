// The on-screen joystick: positions pulled back onto the unit circle, non-finite input refused,
// release and hiding return it to the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"

namespace {

using engine::ui::Joystick;

TEST(UiJoystick, InputIsClampedToTheUnitCircle) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kBig = std::numeric_limits<float>::max();
  // About 0.7071, the x and y of a unit vector at 45 degrees, which is where (1, 1) has to end up.
  const float r = std::sqrt(0.5f);
  struct Case {
    float x, y;
    float expectedX, expectedY;
  };
  // Points inside the circle are kept; those outside keep their direction and get length 1, so (3,
  // 4), of length 5, becomes (0.6, 0.8). The square of kBig overflows a float to infinity, so this
  // case fails if the length is computed directly from the squares. One NaN coordinate refuses
  // both.
  const std::vector<Case> cases = {
      {0.f, 0.f, 0.f, 0.f},     {0.3f, -0.4f, 0.3f, -0.4f}, {1.f, 0.f, 1.f, 0.f},   {0.f, -1.f, 0.f, -1.f},
      {3.f, 4.f, 0.6f, 0.8f},   {-2.f, 0.f, -1.f, 0.f},     {1.f, 1.f, r, r},       {kBig, kBig, r, r},
      {kNaN, 0.5f, 0.2f, 0.1f}, {0.5f, kNaN, 0.2f, 0.1f},   // refused: stays at the previous position
  };
  engine::Runtime runtime;
  Joystick* stick = runtime.CreateObject("joystick")->AddComponent<Joystick>();
  engine::LogCapture log;
  for (const Case& c : cases) {
    // Gives every case the same known position, which a refused input must leave untouched.
    stick->SetInput(0.2f, 0.1f);
    stick->SetInput(c.x, c.y);
    EXPECT_NEAR(stick->Horizontal(), c.expectedX, 1e-6f) << c.x << ", " << c.y;
    EXPECT_NEAR(stick->Vertical(), c.expectedY, 1e-6f) << c.x << ", " << c.y;
    // The margin allows for rounding when a vector is scaled to length 1.
    EXPECT_LE(stick->Direction().sqrMagnitude(), 1.f + 1e-6f);
  }
  // Only the two NaN cases are reported; kBig is huge but finite.
  EXPECT_EQ(log.Count("non-finite"), 2u);
}

TEST(UiJoystick, ReleaseAndHidingReturnToTheCentre) {
  engine::Runtime runtime;
  Joystick* stick = runtime.CreateObject("joystick")->AddComponent<Joystick>();
  stick->SetInput(0.5f, 0.5f);
  EXPECT_TRUE(stick->held());
  stick->Release();
  EXPECT_EQ(stick->Direction(), engine::Vector2::zero());
  EXPECT_FALSE(stick->held());

  // Moves the stick off centre again, so that hiding it has something to reset without a call to
  // Release.
  stick->SetInput(-0.7f, 0.2f);
  stick->object().SetActive(false);  // the d-pad layout hides the joystick mid-drag
  EXPECT_EQ(stick->Horizontal(), 0.f);
  EXPECT_EQ(stick->Vertical(), 0.f);
}

}  // namespace
