// Cameras (which one is main, projection to the viewport), the camera-shake effect (decaying,
// bounded, exactly back at rest, switched off mid-shake) and trails.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Facilities.h"
#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/effects/Camera.h"
#include "engine/effects/CameraShakeEffect.h"
#include "engine/effects/TrailRenderer.h"

namespace engine {
namespace {

// One camera to build. enabled is the component's own switch and active that of its object; either
// one being off rules the camera out.
struct CameraSpec {
  const char* tag;
  bool enabled;
  bool active;
};
struct MainCase {
  const char* name;
  std::vector<CameraSpec> cameras;
  int expected;  // index, -1 for none
};

// The tag decides only among usable cameras. Without a usable tagged one, the order of creation
// does.
TEST(CameraTest, MainIsTheEnabledMainCameraElseTheFirstEnabledOne) {
  const std::vector<MainCase> cases = {
      {"no camera", {}, -1},
      {"tagged camera wins over an earlier one", {{"Untagged", true, true}, {"MainCamera", true, true}}, 1},
      {"disabled tagged camera is passed over", {{"Untagged", true, true}, {"MainCamera", false, true}}, 0},
      {"tagged camera on an inactive object is passed over", {{"MainCamera", true, false}, {"Untagged", true, true}}, 1},
      {"first enabled camera without a tag", {{"Untagged", false, true}, {"Untagged", true, true}, {"Untagged", true, true}}, 1},
      {"nothing enabled", {{"MainCamera", false, true}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new runtime for each row, because main() takes no argument and could otherwise find
    // cameras left by an earlier row.
    Runtime runtime;
    std::vector<Camera*> made;
    for (const auto& spec : c.cameras) {
      Object* o = runtime.CreateObject("Cam");
      o->tag = spec.tag;
      Camera* cam = o->AddComponent<Camera>();
      cam->SetEnabled(spec.enabled);
      o->SetActive(spec.active);
      made.push_back(cam);
    }
    // The -1 is dealt with before the cast, which would turn it into a huge index.
    EXPECT_EQ(Camera::main(), c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)]);
  }
}

TEST(CameraTest, WorldPointsProjectToTheViewport) {
  // Screen size is static state, so it is reset here and again at the end to keep the 1600 by 800
  // display out of other tests.
  Facilities::Reset();
  Screen::SetDisplay(1600, 800);
  Runtime runtime;
  Object* o = runtime.CreateObject("Cam");
  o->transform().SetPosition({0, 0, -10});
  Camera* cam = o->AddComponent<Camera>();
  cam->fieldOfView = 90.f;  // half-height equals the distance
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
  Vector3 ahead = cam->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  // z is the distance in front of the camera: from -10 to 0 is 10.
  EXPECT_NEAR(ahead.z, 10.f, 1e-5f);
  // At distance 10 and 90 degrees, half the height is 10 * tan(45) = 10, and an aspect of 2 makes
  // half the width 20. The point is therefore the top right corner, (1, 1).
  Vector3 corner = cam->WorldToViewportPoint({20, 10, 0});
  EXPECT_NEAR(corner.x, 1.f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.f, 1e-5f);
  cam->orthographic = true;
  cam->orthographicSize = 5.f;
  // The half-height is now orthographicSize, 5, and the half-width 10, so this is the bottom left
  // corner. The depth of 3 no longer affects x and y.
  Vector3 ortho = cam->WorldToViewportPoint({-10, -5, 3});
  EXPECT_NEAR(ortho.x, 0.f, 1e-5f);
  EXPECT_NEAR(ortho.y, 0.f, 1e-5f);
  EXPECT_NEAR(cam->WorldToScreenPoint({-10, -5, 3}).x, 0.f, 1e-3f);
  Facilities::Reset();
}

class ShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera = runtime.CreateObject("Rig");
    camera->transform().SetLocalPosition(rest);
    shake = camera->AddComponent<CameraShakeEffect>();
    // Equal influence on each axis lets the tests compare the offset directly with the strength
    // they asked for.
    shake->positionInfluence = Vector3::one();
  }
  // Measured on the transform and not taken from currentOffset(), so it shows what really happened
  // to the object.
  Vector3 Offset() const { return camera->transform().localPosition() - rest; }
  // The largest single axis, not the length, as the limit holds for each axis: (0.3, -0.5, 0.1)
  // gives 0.5.
  static float Largest(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

  Runtime runtime;
  const Vector3 rest{1.5f, 2.f, -4.f};
  Object* camera = nullptr;
  CameraShakeEffect* shake = nullptr;
};

TEST_F(ShakeTest, OffsetStaysWithinTheDecayingEnvelopeAndEndsExactlyAtRest) {
  shake->Shake(2.f, 0.5f);
  EXPECT_TRUE(shake->isShaking());
  float largest = 0.f;
  float elapsed = 0.f;
  // 24 frames of 0.02 s reach 0.48 s, just short of the shake's 0.5 s.
  for (int frame = 0; frame < 24; ++frame) {
    runtime.Step(0.02f);
    elapsed += 0.02f;
    // The limit falls in a straight line from 2 to 0. After five frames, 0.1 s, it is 2 * (1 -
    // 0.2) = 1.6.
    const float envelope = 2.f * std::max(0.f, 1.f - elapsed / 0.5f);
    EXPECT_LE(Largest(Offset()), envelope + 1e-4f) << "frame " << frame;
    largest = std::max(largest, Largest(Offset()));
  }
  // An effect that never moved anything would satisfy the upper limit as well, so some movement is
  // required.
  EXPECT_GT(largest, 0.1f) << "the object did shake";
  runtime.StepFrames(3, 0.02f);
  EXPECT_FALSE(shake->isShaking());
  // Compared exactly: a rounding error left behind by each shake would let the object drift over
  // time.
  EXPECT_EQ(camera->transform().localPosition(), rest);
  EXPECT_EQ(shake->currentOffset(), Vector3::zero());
}

TEST_F(ShakeTest, FadeInRisesBeforeTheDecay) {
  shake->ShakeOnce(1.f, 5.f, 0.4f, 0.4f);
  runtime.Step(0.04f);
  // 0.04 s into a fade-in of 0.4 s allows 0.04 / 0.4 = 0.1 of the full strength of 1.
  EXPECT_LE(Largest(Offset()), 0.1f + 1e-4f) << "a tenth of the way in";
  runtime.StepFrames(30, 0.04f);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(camera->transform().localPosition(), rest);
}

TEST_F(ShakeTest, SwitchingOffEndsTheShakeAndRestoresThePosition) {
  shake->Shake(2.f, 5.f);
  runtime.StepFrames(5, 0.02f);
  // Without an offset at this moment the restore check below would prove nothing, so the test
  // stops here if there is none.
  ASSERT_NE(Offset(), Vector3::zero());
  shake->SetEnabled(false);
  // No frame runs in between, so SetEnabled itself has to put the position back.
  EXPECT_EQ(camera->transform().localPosition(), rest);
  EXPECT_FALSE(shake->isShaking());
  shake->Shake(2.f, 5.f);
  EXPECT_FALSE(shake->isShaking()) << "requests while switched off are ignored";
  runtime.StepFrames(5, 0.02f);
  EXPECT_EQ(camera->transform().localPosition(), rest);
  shake->SetEnabled(true);
  shake->Shake(2.f, 5.f);
  EXPECT_TRUE(shake->isShaking());
}

TEST_F(ShakeTest, MovesMadeByOtherCodeDuringAShakeAreKept) {
  shake->Shake(1.f, 0.2f);
  runtime.StepFrames(3, 0.02f);
  // The move is added to a position that already contains the current shake offset. The effect may
  // take back only its own share; returning to a remembered rest position would lose these 10
  // units.
  camera->transform().SetLocalPosition(camera->transform().localPosition() + Vector3(10, 0, 0));
  runtime.StepFrames(20, 0.02f);
  Vector3 expected = rest + Vector3(10, 0, 0);
  EXPECT_NEAR(camera->transform().localPosition().x, expected.x, 1e-4f);
  EXPECT_NEAR(camera->transform().localPosition().y, expected.y, 1e-4f);
  EXPECT_NEAR(camera->transform().localPosition().z, expected.z, 1e-4f);
}

TEST_F(ShakeTest, BadRequestsAreRefusedAndFindReturnsTheEnabledEffect) {
  LogCapture log;
  shake->ShakeOnce(std::nanf(""), 3.f, 0.f, 1.f);
  shake->ShakeOnce(4.f, -1.f, 0.f, 1.f);
  EXPECT_FALSE(shake->isShaking());
  // One warning for the NaN and one for the negative value.
  EXPECT_EQ(log.Count(LogLevel::Warning, "camera shake"), 2u);
  EXPECT_EQ(CameraShakeEffect::Find(), shake);
  shake->SetEnabled(false);
  EXPECT_EQ(CameraShakeEffect::Find(), nullptr);
}

TEST(TrailTest, PointsFollowTheObjectAndFadeAfterTheirTime) {
  Runtime runtime;
  Object* o = runtime.CreateObject("Tip");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 4; ++i) {
    // Moved before the step, because the trail picks up its points while the frame runs.
    o->transform().SetPosition({static_cast<float>(i), 0, 0});
    runtime.Step(0.1f);
  }
  EXPECT_EQ(trail->positionCount(), 4);
  runtime.StepFrames(3, 0.1f);
  // Points were laid at 0.1, 0.2, 0.3 and 0.4 s. At 0.7 s the first two have reached their 0.5 s.
  EXPECT_EQ(trail->positionCount(), 2) << "standing still adds nothing; old points go";
  trail->emitting = false;
  // With emitting off, even this jump lays no point, while the older ones go on fading.
  o->transform().SetPosition({9, 0, 0});
  runtime.Step(0.1f);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
