// The battle camera on the headless runtime: which view each operation picks for each stored "Cam",
// the timed move (at once with no duration, a move replacing a running one, the landing frame
// whether the move starts between frames or inside one), the winner view riding with the winner,
// the side-camera shots and the first-person parts.
#include "core/CameraManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/BattleSettings.h"
#include "core/ShowInFirstPerson.h"
#include "core/SideCameraPlayer.h"
#include "core/Sides.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/effects/CameraShakeEffect.h"

namespace vantor {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A power of two, so that elapsed times add up exactly and a 1 s move takes exactly 64 frames.
constexpr float kFrame = 1.f / 64.f;

// Compares each axis on its own, so a failure names the one that is off. The default tolerance
// absorbs the rounding of conversions between local and world space.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// Compares the angle between the rotations and not their components, because a quaternion and its
// negation describe the same rotation.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_LT(Quaternion::Angle(actual, expected), 0.01f);
}

// A rig with the camera manager on it and one fighter to attach it to. The runtime owns the
// objects, so the raw pointers hold only until TearDown destroys them.
class BattleCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::OpenInMemory();
    rig = runtime.CreateObject("CameraRig");
    camera = rig->AddComponent<CameraManager>();
    fighter = runtime.CreateObject("Fighter");
    // The fighter stands away from the origin and is turned by 90 degrees, so an offset taken in
    // world space instead of the fighter's own space ends up somewhere else.
    fighter->transform().SetPosition({5.f, 0.f, 3.f});
    fighter->transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    runtime.Step(kFrame);
  }
  void TearDown() override {
    runtime.DestroyAllImmediately();
    engine::Settings::OpenInMemory();
  }
  // The manager moves the object it sits on, so the rig's transform is the camera placement that
  // the tests read.
  engine::Transform& pose() { return rig->transform(); }

  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Object* rig = nullptr;
  CameraManager* camera = nullptr;
  engine::Object* fighter = nullptr;
};

TEST_F(BattleCamera, RegistersItselfAsTheBattleCamera) { EXPECT_EQ(CameraManager::cameraM.get(), camera); }

TEST_F(BattleCamera, EachOperationPicksItsViewByTheStoredCamSetting) {
  enum class Op { SceneCamera, Switch };
  enum class View { SceneClose, SceneFar, FighterClose, FighterFar };
  struct Case {
    const char* name;
    std::optional<int> stored;  // nothing: "Cam" never stored
    bool parented;
    Op op;
    View view;
    std::optional<int> camAfter;  // nothing: still not stored
  };
  // The scene view only reads "Cam": missing or 0 gives the close view, 1 or 2 the far one, and
  // nothing is written. Switching also writes: missing or 0 becomes 1 and far, 1 or 2 becomes 0
  // and close. It stays with the fighter if the camera was on one, whereas the scene view always
  // lets go of it.
  const std::vector<Case> cases = {
      {"scene view, never stored", std::nullopt, false, Op::SceneCamera, View::SceneClose, std::nullopt},
      {"scene view, close", 0, false, Op::SceneCamera, View::SceneClose, 0},
      {"scene view, far", 1, false, Op::SceneCamera, View::SceneFar, 1},
      {"scene view, first person", 2, false, Op::SceneCamera, View::SceneFar, 2},
      {"scene view leaves the fighter", 0, true, Op::SceneCamera, View::SceneClose, 0},
      {"switch on the stage, never stored", std::nullopt, false, Op::Switch, View::SceneFar, 1},
      {"switch on the stage, close to far", 0, false, Op::Switch, View::SceneFar, 1},
      {"switch on the stage, far to close", 1, false, Op::Switch, View::SceneClose, 0},
      {"switch on the stage, first person to close", 2, false, Op::Switch, View::SceneClose, 0},
      {"switch on a fighter, never stored", std::nullopt, true, Op::Switch, View::FighterFar, 1},
      {"switch on a fighter, close to far", 0, true, Op::Switch, View::FighterFar, 1},
      {"switch on a fighter, far to close", 1, true, Op::Switch, View::FighterClose, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the cases marked as never stored would find the value left by the case before.
    engine::Settings::DeleteAll();
    if (c.stored) engine::Settings::SetInt(BattleSettings::kCam, *c.stored);
    // All cases share one rig, so the parent is set anew each time, to none as well as to the
    // fighter.
    camera->ChangeCameraParent(c.parented ? fighter : nullptr);
    // No frame runs between the operation and the checks. The default duration therefore has to
    // make the move at once; a timed move would still be on its way here.
    if (c.op == Op::SceneCamera)
      camera->ChangeToSceneCamera();
    else
      camera->SwitchCamera();

    const bool onFighter = c.view == View::FighterClose || c.view == View::FighterFar;
    EXPECT_EQ(pose().parent(), onFighter ? &fighter->transform() : nullptr);
    switch (c.view) {
      case View::SceneClose:
        ExpectNear(pose().localPosition(), camera->SceneCameraPos);
        ExpectSameRotation(pose().localRotation(), camera->SceneCameraRot);
        break;
      case View::SceneFar:
        ExpectNear(pose().localPosition(), camera->SceneCameraPosFar);
        ExpectSameRotation(pose().localRotation(), camera->SceneCameraRotFar);
        break;
      case View::FighterClose:
        // The position is compared in world space by sending the offset through the fighter's
        // transform, which also proves that the fighter's turn is taken into account.
        ExpectNear(pose().position(), fighter->transform().TransformPoint(camera->ViewCameraClose));
        ExpectSameRotation(pose().localRotation(), camera->ViewCamaraRot);
        break;
      case View::FighterFar:
        ExpectNear(pose().position(), fighter->transform().TransformPoint(camera->ViewCameraFar));
        ExpectSameRotation(pose().localRotation(), camera->ViewCamaraRot);
        break;
    }
    // Whether the key exists is checked apart from its value, because reading a missing key just
    // returns the default and would hide an unwanted write.
    EXPECT_EQ(engine::Settings::HasKey(BattleSettings::kCam), c.camAfter.has_value());
    if (c.camAfter) {
      EXPECT_EQ(engine::Settings::GetInt(BattleSettings::kCam, -1), *c.camAfter);
    }
  }
}

TEST_F(BattleCamera, ReparentingKeepsTheWorldPlacement) {
  pose().SetPosition({1.f, 2.f, 3.f});
  pose().SetRotation(Quaternion::Euler(10.f, 20.f, 0.f));
  // The fighter is at (5, 0, 3), so the camera's local placement has to change for its world
  // placement to stay at (1, 2, 3).
  camera->ChangeCameraParent(fighter);
  EXPECT_EQ(pose().parent(), &fighter->transform());
  ExpectNear(pose().position(), {1.f, 2.f, 3.f});
  ExpectSameRotation(pose().rotation(), Quaternion::Euler(10.f, 20.f, 0.f));
  camera->ChangeCameraParent(nullptr);
  EXPECT_EQ(pose().parent(), nullptr);
  ExpectNear(pose().position(), {1.f, 2.f, 3.f});
}

TEST_F(BattleCamera, TheWinnerViewFollowsTheWinnerAndCancelsTheRunningMove) {
  camera->transitionDuration = 1.f;
  camera->ChangeCameraParent(fighter);
  camera->ChangeToSceneCameraFar();  // a slow move that the winner view must cancel
  // Ten frames of 1/64 s are about 0.16 of the 1 s move, so it is still running when the winner
  // view takes over.
  runtime.StepFrames(10, kFrame);
  engine::Object* winner = runtime.CreateObject("Winner");
  winner->transform().SetPosition({-4.f, 1.f, 0.f});
  camera->ChangeCameraToWinner(winner);
  EXPECT_EQ(pose().parent(), &winner->transform());
  // 64 frames make exactly the 1 s of the winner move. If the earlier move were still active, it
  // would have pulled the camera away from this target.
  runtime.StepFrames(64, kFrame);
  ExpectNear(pose().localPosition(), camera->ViewWinCamera);
  ExpectSameRotation(pose().localRotation(), camera->ViewWinCamaraRot);
  // An elapsed time of 0 after landing shows that no move is running any more.
  EXPECT_EQ(camera->elapsedTime, 0.f);

  // The winner dances: the camera keeps looking at its face from the same place.
  winner->transform().SetPosition({2.f, 0.5f, 7.f});
  winner->transform().Rotate({0.f, 135.f, 0.f});
  // No camera call is made after the winner has moved. The view has to hold through the parent
  // alone, so position and rotation are both compared relative to the winner.
  runtime.StepFrames(5, kFrame);
  ExpectNear(pose().position(), winner->transform().TransformPoint(camera->ViewWinCamera));
  ExpectSameRotation(pose().rotation(), winner->transform().rotation() * camera->ViewWinCamaraRot);
}

TEST_F(BattleCamera, AMoveThatReplacesAnotherContinuesFromWhereTheCameraIsAndLandsOnTime) {
  camera->transitionDuration = 1.f;
  camera->ChangeCameraParent(fighter);
  // Starting from the local origin gives the move a known distance to cover.
  pose().SetLocalPosition(Vector3::zero());
  camera->ChangeCameraToClose();
  runtime.StepFrames(4, kFrame);
  const Vector3 partway = pose().localPosition();
  // Partway has to be clear of both the start and the target. Otherwise the later check that the
  // camera does not jump would prove little.
  EXPECT_GT(partway.magnitude(), 0.1f);
  EXPECT_GT((partway - camera->ViewCameraClose).magnitude(), 0.1f);
  // Exact equality is possible because 4/64 and the sums leading to it have no rounding in a
  // float.
  EXPECT_EQ(camera->elapsedTime, 4 * kFrame);

  camera->ChangeCameraToFar();
  // The time starts over in the call itself, not with the next frame, so the new move gets its
  // full duration.
  EXPECT_EQ(camera->elapsedTime, 0.f);
  ExpectNear(pose().localPosition(), partway);  // no jump
  runtime.Step(kFrame);
  // Toward the new target, not the old one.
  EXPECT_LT((pose().localPosition() - camera->ViewCameraFar).magnitude(),
            (partway - camera->ViewCameraFar).magnitude());
  // One frame has run already, and 62 more make 63/64 s, just short of the 1 s duration. The next
  // frame is the 64th and has to land.
  runtime.StepFrames(62, kFrame);
  EXPECT_EQ(camera->elapsedTime, 63 * kFrame) << "landed early";
  runtime.Step(kFrame);
  // Compared without a tolerance: the last frame has to put the camera on the target itself, not
  // merely close to it.
  EXPECT_EQ(pose().localPosition(), camera->ViewCameraFar);
  ExpectSameRotation(pose().localRotation(), camera->ViewCamaraRot);
  EXPECT_EQ(camera->elapsedTime, 0.f);
  // Nothing of the first move is left to pull it back.
  runtime.StepFrames(40, kFrame);
  EXPECT_EQ(pose().localPosition(), camera->ViewCameraFar);
}

// Calls the camera from inside a frame, as the countdown and the fall rules do.
class CameraCaller : public engine::Component {
 public:
  CameraManager* camera = nullptr;
  // The default of -1 keeps the component idle until a test picks a frame.
  int64_t callOnFrame = -1;
  void OnFrame() override {
    // The test for equality starts the move on one frame only. A comparison with "at least" would
    // restart it on every later frame and it would never land.
    if (runtime().time().frameCount == callOnFrame) camera->ChangeCameraToFar();
  }
};

TEST_F(BattleCamera, AMoveStartedInsideAFrameAlsoTakesTheWholeDuration) {
  camera->transitionDuration = 1.f;
  camera->ChangeCameraParent(fighter);
  pose().SetLocalPosition(Vector3::zero());
  auto* caller = runtime.CreateObject("Countdown")->AddComponent<CameraCaller>();
  caller->camera = camera;
  // The count is read between frames, so adding 1 names the frame that the next Step runs.
  caller->callOnFrame = runtime.time().frameCount + 1;
  runtime.Step(kFrame);  // the move starts during this frame
  // After the starting frame, 63 more give an elapsed time of 63/64 s. The starting frame itself
  // must not count, or the move would land one frame early.
  runtime.StepFrames(63, kFrame);
  EXPECT_EQ(camera->elapsedTime, 63 * kFrame) << "landed early";
  runtime.Step(kFrame);
  EXPECT_EQ(pose().localPosition(), camera->ViewCameraFar);
  EXPECT_EQ(camera->elapsedTime, 0.f);
}

TEST_F(BattleCamera, APausedGameHoldsTheMove) {
  camera->transitionDuration = 1.f;
  camera->ChangeToSceneCameraClose();
  // 16 frames are a quarter of the move, which leaves 48 to go.
  runtime.StepFrames(16, kFrame);
  const Vector3 before = pose().localPosition();
  runtime.SetTimeScale(0.f);
  // 200 frames would finish the move four times over if it ran on unscaled time.
  runtime.StepFrames(200, kFrame);
  EXPECT_EQ(pose().localPosition(), before);
  runtime.SetTimeScale(1.f);
  // More than the 48 frames still needed, so the check is that the move resumes and lands, not on
  // which frame it does.
  runtime.StepFrames(64, kFrame);
  EXPECT_EQ(pose().localPosition(), camera->SceneCameraPos);
}

// --- side shots -------------------------------------------------------------------------------------

class SideCameraShots : public ::testing::Test {
 protected:
  // Builds the rig by hand with its three tagged shots and a camera that has the shake and the
  // side-shot component. The shots exist before the frame is stepped, so the component can find
  // them when it starts.
  void SetUp() override {
    rig = runtime.CreateObject("CameraRig");
    // Moved away from the origin so that local and world positions of the shots differ.
    rig->transform().SetPosition({10.f, 0.f, 0.f});
    auto placeholder = [&](const char* tag, Vector3 at, Vector3 euler) {
      engine::Object* o = runtime.CreateObject(tag, &rig->transform());
      o->tag = tag;
      o->transform().SetLocalPosition(at);
      o->transform().SetLocalEulerAngles(euler);
      return o;
    };
    original = placeholder(SideCameraPlayer::kOriginalTag, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    // Left and right mirror each other: x is -3 against 3, and a turn of 50 degrees against 310,
    // which is the same as -50.
    left = placeholder(SideCameraPlayer::kLeftTag, {-3.f, 0.5f, 2.f}, {5.f, 50.f, 0.f});
    placeholder(SideCameraPlayer::kRightTag, {3.f, 0.5f, 2.f}, {5.f, 310.f, 0.f});
    engine::Object* cam = runtime.CreateObject("Camera", &rig->transform());
    shake = cam->AddComponent<engine::CameraShakeEffect>();
    side = cam->AddComponent<SideCameraPlayer>();
    // Turns the easing back to the resting shot on; without it the camera would stay at the side
    // shot.
    side->goToOriginal = true;
    runtime.Step(1.f / 60.f);
  }
  // The distance in world space between the camera and the original shot. It shrinks as the camera
  // eases back.
  float DistanceToRest() const {
    return (side->transform().position() - original->transform().position()).magnitude();
  }

  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Object* rig = nullptr;
  engine::Object* original = nullptr;
  engine::Object* left = nullptr;
  engine::CameraShakeEffect* shake = nullptr;
  SideCameraPlayer* side = nullptr;
};

TEST_F(SideCameraShots, ASideShotJumpsThereWithoutShakeEasesBackAndStopsASecondAfterStopGo) {
  EXPECT_EQ(side->currentView.get(), original);
  side->GoToLeft();
  EXPECT_FALSE(shake->enabled());
  // No frame has run since the call, so reaching the side shot is a jump and not a move.
  ExpectNear(side->transform().position(), left->transform().position());
  ExpectSameRotation(side->transform().rotation(), left->transform().rotation());

  // The left shot is offset by (-3, 0.5, 2), about 3.64 from rest, so after a second the camera
  // has to be within about 1.82. It must not have arrived either: the way back is gradual.
  const float start = DistanceToRest();
  runtime.StepFrames(60, 1.f / 60.f);
  const float eased = DistanceToRest();
  EXPECT_LT(eased, start * 0.5f);
  EXPECT_GT(eased, 0.f);
  // The rotation has to ease back along with the position, so its angle to the resting shot must
  // be smaller than at the side shot.
  EXPECT_LT(Quaternion::Angle(side->transform().rotation(), original->transform().rotation()),
            Quaternion::Angle(left->transform().rotation(), original->transform().rotation()));

  side->StopGoCamera();
  // StopGoCamera waits. At 0.9 s the easing is still on and the shake still off; at 1.1 s both
  // have changed, which places the stop at about one second.
  runtime.StepSeconds(0.9f);
  EXPECT_TRUE(side->goToOriginal);
  EXPECT_FALSE(shake->enabled());
  runtime.StepSeconds(0.2f);
  EXPECT_FALSE(side->goToOriginal);
  EXPECT_TRUE(shake->enabled());
  const Vector3 stopped = side->transform().position();
  // Half a second more must not move the camera. It stays where the easing stopped, short of the
  // resting shot, even with the shake enabled again.
  runtime.StepFrames(30, 1.f / 60.f);
  ExpectNear(side->transform().position(), stopped);
}

TEST_F(SideCameraShots, AMissingSidePlaceholderIsReportedAndTheCameraStaysAndKeepsShaking) {
  for (engine::Transform* child : rig->transform().children())
    if (child->object().CompareTag(SideCameraPlayer::kRightTag)) runtime.DestroyImmediately(&child->object());
  const Vector3 before = side->transform().position();
  // Makes sure the shake is on before the call, so that finding it on afterwards means it was left
  // alone.
  ASSERT_TRUE(shake->enabled());
  side->GoToRight();
  EXPECT_TRUE(log.Contains("no child tagged RightCamera"));
  ExpectNear(side->transform().position(), before);
  EXPECT_TRUE(shake->enabled()) << "no side shot was taken, so the shake is not switched off";
}

// --- first-person parts -----------------------------------------------------------------------------

class FirstPersonParts : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  void TearDown() override {
    runtime.DestroyAllImmediately();
    engine::Settings::OpenInMemory();
  }
  // A part two levels below a fighter on `layer`.
  ShowInFirstPerson* MakePart(int layer) {
    engine::Object* fighter = runtime.CreateObject("Fighter");
    // The layer is set on the fighter, two levels above the part that has to react to it.
    fighter->layer = layer;
    engine::Object* bone = runtime.CreateObject("Head", &fighter->transform());
    engine::Object* part = runtime.CreateObject("Hands", &bone->transform());
    // A size other than 1 tells restoring the part's own scale apart from simply setting it to
    // one.
    part->transform().SetLocalScale({2.f, 2.f, 2.f});
    return part->AddComponent<ShowInFirstPerson>();
  }
  engine::Runtime runtime;
};

TEST_F(FirstPersonParts, ShownAtTheirSizeOnlyWhenCamIsTwo) {
  struct Case {
    std::optional<int> cam;
    Vector3 scale;
  };
  const std::vector<Case> cases = {
      {std::nullopt, Vector3::zero()}, {0, Vector3::zero()}, {1, Vector3::zero()}, {2, {2.f, 2.f, 2.f}}};
  // One part serves all the cases. It has been scaled to zero by the time "Cam" becomes 2, so it
  // has to remember its size of 2 from before.
  ShowInFirstPerson* part = MakePart(kHostLayer);
  runtime.Step(1.f / 60.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cam ? std::to_string(*c.cam) : "never stored");
    engine::Settings::DeleteAll();
    if (c.cam) engine::Settings::SetInt(BattleSettings::kCam, *c.cam);
    // The setting changes while the part is alive, so a single frame has to be enough to pick up
    // the new value.
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(part->transform().localScale(), c.scale);
  }
}

TEST_F(FirstPersonParts, TheGuestSidesPartsGoAfterOneSecond) {
  // A Ref turns false once its object is destroyed, so the part can be tested after it has gone.
  // The raw pointer from MakePart could not be.
  engine::Ref<ShowInFirstPerson> own = MakePart(kHostLayer);
  engine::Ref<ShowInFirstPerson> guest = MakePart(kGuestLayer);
  // At 0.9 s both parts are still there; at 1.1 s only the guest side's has gone, so the limit
  // lies at about one second and spares the host side.
  runtime.StepSeconds(0.9f);
  EXPECT_TRUE(own && guest);
  runtime.StepSeconds(0.2f);
  EXPECT_TRUE(own);
  EXPECT_FALSE(guest);
}

}  // namespace
}  // namespace vantor
