// The battle camera's hit shake: its course around the rest position, the single instance, and
// the shake that a hit and an awakening cause on the real camera rig.
#include <gtest/gtest.h>

#include <vector>

#include "attacks/CameraShake.h"
#include "core/DamageFixture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"

namespace vantor::testing {
namespace {

// Shakes a camera and watches its local position from frame to frame. In the first fixture a bare
// camera is stepped finely enough to see the separate waits of the shake, and Follow turns the
// course into a list of offsets from a known rest. The second fixture starts a fighter beside the
// real rig and checks that hits and the awakening reach the shake through the static instance
// CameraShake::i. That instance is shared across tests, so a camera has to be destroyed before the
// next test makes its own.
constexpr float kFineFrame = 0.004f;  // divides every wait of the shake

class CameraShakeCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    camera = runtime.CreateObject("Camera");
    camera->transform().SetLocalPosition(kRest);
    shake = camera->AddComponent<CameraShake>();
  }
  // Destroying the camera also empties the static instance, so the next test's component is not
  // taken for a second one and removed.
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // Steps until the shake ends (at most `limit` seconds), recording each new displacement.
  std::vector<engine::Vector3> Follow(float limit, float* endedAt = nullptr) {
    std::vector<engine::Vector3> offsets;
    engine::Vector3 last = camera->transform().localPosition();
    // Shake displaces the camera at once, before any frame, so the first offset has to be taken
    // here.
    if (last != kRest) offsets.push_back(last - kRest);
    float t = 0.f;
    while (shake->Shaking && t < limit) {
      runtime.Step(kFineFrame);
      t += kFineFrame;
      const engine::Vector3 now = camera->transform().localPosition();
      // A position held through a wait counts once, and the final return to rest is no
      // displacement.
      if (now != last && now != kRest) offsets.push_back(now - kRest);
      last = now;
    }
    if (endedAt) *endedAt = t;
    return offsets;
  }

  const engine::Vector3 kRest{1.f, 2.f, -3.f};
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Object* camera = nullptr;
  CameraShake* shake = nullptr;
};

TEST_F(CameraShakeCourse, AHitShakeMakesThirteenShrinkingDisplacementsAndEndsExactlyAtRest) {
  ASSERT_EQ(CameraShake::i.get(), shake);
  shake->Shake(CameraShake::kHitShake);
  EXPECT_TRUE(shake->Shaking);
  float ended = 0.f;
  const std::vector<engine::Vector3> offsets = Follow(2.f, &ended);
  ASSERT_EQ(offsets.size(), 13u);
  // The bound shrinks by 0.02 a step, from 0.25 for the first to 0.25 - 12 * 0.02 = 0.01 for the
  // last.
  for (size_t k = 0; k < offsets.size(); ++k)
    EXPECT_LE(offsets[k].magnitude(), 0.25f - 0.02f * static_cast<float>(k) + 1e-5f) << "displacement " << k;
  EXPECT_FALSE(shake->Shaking);
  EXPECT_EQ(camera->transform().localPosition(), kRest);
  // Waits of 0.024, 0.028 ... 0.072 s: 0.624 s in all.
  EXPECT_NEAR(ended, 0.624f, 2 * kFineFrame);
}

TEST_F(CameraShakeCourse, ADurationOfZeroOrLessLeavesTheCameraAtRest) {
  for (float duration : {0.f, -1.f}) {
    shake->Shake(duration);
    EXPECT_FALSE(shake->Shaking);
    EXPECT_EQ(camera->transform().localPosition(), kRest);
  }
}

TEST_F(CameraShakeCourse, AShakeDuringAShakeStartsAgainAroundTheSameRest) {
  shake->Shake(CameraShake::kHitShake);
  runtime.StepSeconds(0.2f, kFineFrame);
  ASSERT_TRUE(shake->Shaking);
  ASSERT_NE(camera->transform().localPosition(), kRest);
  shake->Shake(CameraShake::kHitShake);
  // Taking the current, displaced position as the new rest would leave the camera off its place
  // for good.
  EXPECT_EQ(shake->originalPos, kRest);
  float ended = 0.f;
  const std::vector<engine::Vector3> offsets = Follow(2.f, &ended);
  EXPECT_GE(offsets.size(), 13u);
  for (const engine::Vector3& o : offsets) EXPECT_LE(o.magnitude(), 0.25f + 1e-5f);
  EXPECT_NEAR(ended, 0.624f, 2 * kFineFrame) << "the whole shake again";
  EXPECT_EQ(camera->transform().localPosition(), kRest);
}

TEST_F(CameraShakeCourse, ASecondShakeComponentRemovesItself) {
  engine::Object* other = runtime.CreateObject("OtherCamera");
  other->AddComponent<CameraShake>();
  runtime.Step(kFineFrame);
  EXPECT_EQ(CameraShake::i.get(), shake);
  // The component is gone but its object remains, whatever the log text says.
  EXPECT_EQ(other->GetComponent<CameraShake>(), nullptr);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  runtime.DestroyImmediately(camera);
  EXPECT_FALSE(CameraShake::i);
}

class BattleCameraShake : public DamageFixture {
 protected:
  void SetUp() override {
    DamageFixture::SetUp();
    rig = engine::Instantiate(engine::Assets::LoadTemplate("Battle/CameraRig"));
    ASSERT_NE(rig, nullptr);
    StartWith("Amon");
    ASSERT_TRUE(CameraShake::i);
    camera = &CameraShake::i->object();
  }
  engine::Object* rig = nullptr;
  engine::Object* camera = nullptr;
};

TEST_F(BattleCameraShake, AHitShakesTheBattleCameraWhichComesBackToRest) {
  EXPECT_EQ(camera->name, "Camera");
  EXPECT_EQ(camera->transform().parent(), &rig->transform());
  const engine::Vector3 rest = camera->transform().localPosition();
  damage().ReceiveHit(*MakeAttack(1, ""));
  EXPECT_TRUE(CameraShake::i->Shaking);
  EXPECT_NE(camera->transform().localPosition(), rest);
  // One second leaves room beyond 0.624 s for waits that round up to whole frames.
  StepSeconds(1.f);
  EXPECT_FALSE(CameraShake::i->Shaking);
  EXPECT_LT((camera->transform().localPosition() - rest).magnitude(), 1e-3f);
}

TEST_F(BattleCameraShake, AnIgnoredContactDoesNotShakeButTheAwakeningDoes) {
  // In the Falling state the contact is ignored, so the same attack that shakes the camera in the
  // test above does nothing.
  anim().Play("Falling");
  damage().ReceiveHit(*MakeAttack(1, ""));
  EXPECT_FALSE(CameraShake::i->Shaking);
  anim().Play("Movement");
  hub().AwakeningStart();
  EXPECT_TRUE(CameraShake::i->Shaking);
}

}  // namespace
}  // namespace vantor::testing
