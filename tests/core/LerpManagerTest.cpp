// Tweens on the headless runtime: the easing curves, the frame-by-frame timeline with and without
// a delay, objects that go away, clamping, game time, and the latest tween taking a property over.
// Also the approach service, which covers a growing share of the remaining way every 0.02 s.
#include "core/LerpManager.h"

#include <gtest/gtest.h>

#include "core/TransladeObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace vantor {
namespace {

using engine::Vector3;

// Starts tweens and approach routines on a runtime stepped by hand and compares the transforms
// with values worked out in advance. CoreTweens shares one LerpManager and one target, and its
// tests call the manager, step frames and read the scale or position back. A tween without delay
// writes its start value on the first frame after the call, so one that lasts four frames reaches
// its target on the fifth. CoreApproach does the same for TransladeObject, whose movement is a
// routine that a component has to run.
constexpr float kFrame = 0.125f;  // exact in binary, so elapsed times add up exactly

// The runtime owns the objects, and manager and target are plain pointers to them. A test that
// destroys one of them must not use its pointer after that.
class CoreTweens : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = runtime.CreateObject("Lerp")->AddComponent<LerpManager>();
    target = runtime.CreateObject("Target");
    runtime.Step(kFrame);  // registers the manager
  }
  float ScaleX() const { return target->transform().localScale().x; }

  engine::Runtime runtime;
  LerpManager* manager = nullptr;
  engine::Object* target = nullptr;
};

TEST_F(CoreTweens, RegistersOnItsFirstFrameAndEachEasingRunsFromZeroToOne) {
  EXPECT_EQ(LerpManager::i.get(), manager);
  struct Case {
    LerpEasing easing;
    float t;
    float expected;
  };
  // EasyOut follows 1 - (1 - t)², so 0.5 gives 0.75. EasyInOut follows 3t² - 2t³, so 0.25 gives
  // 0.1875 - 0.03125 = 0.15625.
  const std::vector<Case> cases = {
      {LerpEasing::Linear, 0.f, 0.f},       {LerpEasing::Linear, 0.25f, 0.25f},
      {LerpEasing::Linear, 1.f, 1.f},       {LerpEasing::EasyOut, 0.f, 0.f},
      {LerpEasing::EasyOut, 0.5f, 0.75f},   {LerpEasing::EasyOut, 1.f, 1.f},
      {LerpEasing::EasyInOut, 0.f, 0.f},    {LerpEasing::EasyInOut, 0.25f, 0.15625f},
      {LerpEasing::EasyInOut, 0.5f, 0.5f},  {LerpEasing::EasyInOut, 1.f, 1.f},
  };
  // AddEasing takes elapsed time and duration, not a share. With a duration of 2, t = 0.25 is
  // passed as 0.5 and must be divided back.
  for (const Case& c : cases)
    EXPECT_NEAR(manager->AddEasing(c.t * 2.f, 2.f, c.easing), c.expected, 1e-5f)
        << "easing " << static_cast<int>(c.easing) << " at " << c.t;
  // EasyOut starts fast, EasyInOut slowly.
  EXPECT_GT(manager->AddEasing(0.1f, 1.f, LerpEasing::EasyOut), 0.1f);
  // At 0.1 EasyOut gives 1 - 0.81 = 0.19 and EasyInOut 0.03 - 0.002 = 0.028, one on each side of
  // the linear value.
  EXPECT_LT(manager->AddEasing(0.1f, 1.f, LerpEasing::EasyInOut), 0.1f);
  EXPECT_EQ(manager->AddEasing(0.3f, 0.f, LerpEasing::Linear), 1.f) << "no duration: at the end";
}

TEST_F(CoreTweens, TimelinePerEasingWithoutDelay) {
  struct Case {
    LerpEasing easing;
    std::vector<float> frames;  // scale x after each frame, the call made before the first
  };
  // The tween lasts four frames, so the entries are the curve at 0, 1/4, 1/2, 3/4 and 1. The sixth
  // checks that the value stays after the end.
  const std::vector<Case> cases = {
      {LerpEasing::Linear, {0.f, 0.25f, 0.5f, 0.75f, 1.f, 1.f}},
      {LerpEasing::EasyOut, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f, 1.f}},
      {LerpEasing::EasyInOut, {0.f, 0.15625f, 0.5f, 0.84375f, 1.f, 1.f}},
  };
  for (const Case& c : cases) {
    // 7 lies outside the range of the tween, so a value left over from before cannot be taken for
    // a tweened one.
    target->transform().SetLocalScale(Vector3(7, 7, 7));
    manager->LerpScale(target, Vector3::zero(), Vector3::one(), 4 * kFrame, c.easing, 0.f);
    EXPECT_EQ(ScaleX(), 7.f) << "the frame of the call keeps the old value";
    for (size_t f = 0; f < c.frames.size(); ++f) {
      runtime.Step(kFrame);
      EXPECT_NEAR(ScaleX(), c.frames[f], 1e-5f) << "easing " << static_cast<int>(c.easing) << " frame " << f;
    }
    EXPECT_EQ(target->transform().localScale(), Vector3::one()) << "ends exactly at the target";
  }
}

TEST_F(CoreTweens, DelayHoldsTheOldValueThenRunsFromTheStart) {
  target->transform().SetLocalPosition(Vector3(9, 0, 0));
  manager->LerpLocalPosition(target, Vector3(0, 0, 0), Vector3(4, 0, 0), 2 * kFrame, LerpEasing::Linear, 2 * kFrame);
  std::vector<float> xs;
  for (int f = 0; f < 5; ++f) {
    runtime.Step(kFrame);
    xs.push_back(target->transform().localPosition().x);
  }
  // The delay of two frames runs out on the second step, which writes the start value 0. The tween
  // then passes 2 and lands on 4 in the fourth step, and the fifth leaves it there.
  EXPECT_EQ(xs, (std::vector<float>{9.f, 0.f, 2.f, 4.f, 4.f}));
}

TEST_F(CoreTweens, PositionIsWorldAndLocalPositionFollowsTheParent) {
  engine::Object* parent = runtime.CreateObject("Parent");
  // The offset of 10 tells the two calls apart: the world tween ends at x 0 in spite of the
  // parent, the local one at x 10.
  parent->transform().SetPosition(Vector3(10, 0, 0));
  engine::Object* a = runtime.CreateObject("A", &parent->transform());
  engine::Object* b = runtime.CreateObject("B", &parent->transform());
  manager->LerpPosition(a, Vector3::zero(), Vector3(0, 2, 0), kFrame, LerpEasing::Linear, 0.f);
  manager->LerpLocalPosition(b, Vector3::zero(), Vector3(0, 2, 0), kFrame, LerpEasing::Linear, 0.f);
  // One frame writes the start, the next the target, and the third shows that it stays.
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(a->transform().position(), Vector3(0, 2, 0));
  EXPECT_EQ(b->transform().position(), Vector3(10, 2, 0));
}

TEST_F(CoreTweens, DestroyedObjectEndsItsTweenQuietly) {
  engine::Object* other = runtime.CreateObject("Other");
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 4 * kFrame, LerpEasing::Linear, 0.f);
  manager->LerpScale(other, Vector3::zero(), Vector3(2, 2, 2), 4 * kFrame, LerpEasing::Linear, 0.f);
  runtime.StepFrames(2, kFrame);
  // The target goes away after two of its tween's frames, so the manager still holds a running
  // tween for an object that no longer exists.
  runtime.Destroy(target);
  engine::LogCapture log;
  runtime.StepFrames(6, kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
  EXPECT_EQ(other->transform().localScale(), Vector3(2, 2, 2)) << "the other tween is not disturbed";
}

TEST_F(CoreTweens, OvershootingCurvesAreClamped) {
  // A linear curve that overshoots to 1.5 halfway and dips below 0 near the start.
  manager->animCurves[0] = engine::Curve({{0.f, 0.f, -4.f, -4.f}, {0.5f, 1.5f}, {1.f, 1.f}});
  // Linear reads slot 0, so the replaced curve shapes this tween. Without clamping, the key at 0.5
  // would give a scale of 1.5.
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 8 * kFrame, LerpEasing::Linear, 0.f);
  for (int f = 0; f < 10; ++f) {
    runtime.Step(kFrame);
    EXPECT_GE(ScaleX(), 0.f) << f;
    EXPECT_LE(ScaleX(), 1.f) << f;
  }
  EXPECT_EQ(ScaleX(), 1.f);
}

TEST_F(CoreTweens, CurveKeysFromContentReplaceADefaultAndBadListsAreRefused) {
  engine::LogCapture log;
  engine::Object* o = runtime.CreateObject("Curves");
  // Kept inactive while the keys are set, because the component reads them when it becomes active.
  // Added to an active object, it would start before they were there.
  o->SetActive(false);
  auto* custom = o->AddComponent<LerpManager>();
  // A key takes four numbers: time, value and two slopes. The first list replaces Linear with two
  // keys of flat slope, which make 3t² - 2t³ and so 0.15625 at 0.25. The second has three numbers,
  // cannot be split into keys, and leaves EasyOut as it was.
  custom->curveKeys = {{0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f}, {1.f, 2.f, 3.f}};
  o->SetActive(true);
  EXPECT_NEAR(custom->AddEasing(0.25f, 1.f, LerpEasing::Linear), 0.15625f, 1e-5f) << "smooth step from the keys";
  EXPECT_NEAR(custom->AddEasing(0.5f, 1.f, LerpEasing::EasyOut), 0.75f, 1e-5f) << "bad list keeps the default";
  EXPECT_TRUE(log.Contains("groups of four"));
}

TEST_F(CoreTweens, NothingMovesWhileTheTimeScaleIsZero) {
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 4 * kFrame, LerpEasing::Linear, 0.f);
  runtime.StepFrames(2, kFrame);
  runtime.SetTimeScale(0.f);
  runtime.Step(kFrame);  // writes the value for the time reached before the pause
  const float paused = ScaleX();
  EXPECT_LT(paused, 1.f);
  // These ten frames would be more than enough to finish the tween if it ran on real time instead
  // of game time.
  runtime.StepFrames(10, kFrame);
  EXPECT_EQ(ScaleX(), paused);
  runtime.SetTimeScale(1.f);
  runtime.StepFrames(4, kFrame);
  EXPECT_EQ(ScaleX(), 1.f);
}

TEST_F(CoreTweens, ZeroOrBadDurationWritesTheTargetAfterTheDelay) {
  manager->LerpScale(target, Vector3::zero(), Vector3(3, 3, 3), 0.f, LerpEasing::EasyOut, kFrame);
  runtime.Step(kFrame);
  EXPECT_EQ(ScaleX(), 3.f);
  // A duration or delay that is not a number acts like zero, so the target is written on the next
  // frame.
  manager->LerpScale(target, Vector3::zero(), Vector3(5, 5, 5), std::nanf(""), LerpEasing::EasyOut, std::nanf(""));
  runtime.Step(kFrame);
  EXPECT_EQ(ScaleX(), 5.f);
  engine::LogCapture log;
  // The scale is still 5 from the call before. An accepted tween would have written its start on
  // the first of the three frames.
  manager->LerpScale(target, Vector3(std::nanf(""), 0, 0), Vector3::one(), 1.f, LerpEasing::Linear, 0.f);
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(ScaleX(), 5.f) << "a start that is not finite is refused";
  EXPECT_TRUE(log.Contains("not finite"));
}

TEST_F(CoreTweens, TheLatestTweenOfAPropertyTakesItOver) {
  // Open over 4 frames, closed one frame later over 2: ends closed and stays closed.
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 4 * kFrame, LerpEasing::EasyOut, 0.f);
  runtime.Step(kFrame);
  // Counted from the first call, this tween reaches zero on frame 4, while the first one would
  // write 1 on frame 5. If it were not dropped, it would open the object again.
  manager->LerpScale(target, Vector3::one(), Vector3::zero(), 2 * kFrame, LerpEasing::EasyOut, 0.f);
  runtime.StepFrames(8, kFrame);
  EXPECT_EQ(target->transform().localScale(), Vector3::zero());

  // A pop-out scheduled for later does not cut the pop-in short: it takes over when it begins.
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 2 * kFrame, LerpEasing::Linear, 0.f);
  // The pop-in writes 1 on frame 3, and the pop-out begins on frame 4 and reaches 0 on frame 6. If
  // a tween took over when it was called and not when it began, the pop-in would never finish.
  manager->LerpScale(target, Vector3::one(), Vector3::zero(), 2 * kFrame, LerpEasing::Linear, 4 * kFrame);
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(ScaleX(), 1.f) << "pop-in finished";
  runtime.StepFrames(4, kFrame);
  EXPECT_EQ(ScaleX(), 0.f) << "pop-out finished";

  // Other properties of the same object are independent.
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 2 * kFrame, LerpEasing::Linear, 0.f);
  // If the takeover went by object and not by property, this call would end the scale tween and
  // leave the scale at 0.
  manager->LerpLocalPosition(target, Vector3::zero(), Vector3(1, 0, 0), 2 * kFrame, LerpEasing::Linear, 0.f);
  runtime.StepFrames(4, kFrame);
  EXPECT_EQ(ScaleX(), 1.f);
  EXPECT_EQ(target->transform().localPosition().x, 1.f);
}

TEST_F(CoreTweens, TweensEndWithTheManagerButNotWithTheCaller) {
  // Never passed to the manager, since a tween is tied only to its target and to the manager that
  // runs it.
  engine::Object* caller = runtime.CreateObject("Caller");
  manager->LerpScale(target, Vector3::zero(), Vector3::one(), 4 * kFrame, LerpEasing::Linear, 0.f);
  runtime.Destroy(caller);
  runtime.StepFrames(6, kFrame);
  EXPECT_EQ(ScaleX(), 1.f);

  manager->LerpScale(target, Vector3::zero(), Vector3(2, 2, 2), 4 * kFrame, LerpEasing::Linear, 0.f);
  runtime.StepFrames(2, kFrame);
  // Destroyed in mid-tween: the scale is 0.5 after two of the frames and would need three more to
  // reach 2. The six frames further down would finish it if anything still ran the tween.
  runtime.Destroy(&manager->object());
  runtime.Step(kFrame);  // the manager goes at the end of this frame
  const float halfway = ScaleX();
  EXPECT_LT(halfway, 2.f);
  runtime.StepFrames(6, kFrame);
  EXPECT_EQ(ScaleX(), halfway);
  // The shared reference must become empty along with the manager instead of pointing at a
  // destroyed one.
  EXPECT_FALSE(LerpManager::i);
}

// --- approach ---

struct Mover : engine::Component {};

// The mover serves two purposes: its transform is what gets moved, and as a component it can start
// the routine that the service returns.
class CoreApproach : public ::testing::Test {
 protected:
  void SetUp() override {
    service = runtime.CreateObject("Translade")->AddComponent<TransladeObject>();
    mover = runtime.CreateObject("Mover")->AddComponent<Mover>();
    runtime.Step(0.02f);
  }
  engine::Runtime runtime;
  TransladeObject* service = nullptr;
  Mover* mover = nullptr;
};

TEST_F(CoreApproach, EachStepCoversAGrowingShareAndEndsShortOfThePoint) {
  ASSERT_EQ(TransladeObject::i.get(), service);
  // The share is half of t and stops growing at t = 1: 0.5 gives 0.25, while 1 and 3 both give
  // 0.5. No step covers more than half of the remaining way, which is why the object stops short
  // of the point.
  EXPECT_EQ(TransladeObject::StepShare(0.f), 0.f);
  EXPECT_EQ(TransladeObject::StepShare(0.5f), 0.25f);
  EXPECT_EQ(TransladeObject::StepShare(1.f), 0.5f);
  EXPECT_EQ(TransladeObject::StepShare(3.f), 0.5f);

  engine::Transform& t = mover->transform();
  const Vector3 end(10, 0, 0);
  // 0.025 s frames (each step waits 0.02 s, so one step a frame) and a 0.1 s approach: t goes
  // 0.25, 0.5, 0.75, 1, 1.25 (five steps).
  runtime.Step(0.025f);
  auto handle = mover->StartRoutine(service->MoveToPosition(&t, end, 0.1f));
  // Repeats the calculation beside the routine. The shares 0.125, 0.25, 0.375, 0.5 and 0.5 lead
  // from 0 to about 1.25, 3.44, 5.90, 7.95 and 8.97, so the approach to 10 ends roughly one unit
  // short.
  float expected = 0.f;
  float share = TransladeObject::StepShare(0.25f);
  expected += (10.f - expected) * share;
  EXPECT_NEAR(t.position().x, expected, 1e-4f) << "the first step runs at once";
  for (int step = 2; step <= 5; ++step) {
    runtime.Step(0.025f);
    share = TransladeObject::StepShare(0.25f * static_cast<float>(step));
    expected += (10.f - expected) * share;
    EXPECT_NEAR(t.position().x, expected, 1e-3f) << "step " << step;
  }
  // Extra frames that would show a sixth step, if the routine took one.
  runtime.StepFrames(3, 0.025f);
  EXPECT_FALSE(handle.running());
  EXPECT_NEAR(t.position().x, expected, 1e-3f) << "five steps only";
  EXPECT_LT(t.position().x, 10.f) << "never lands on the point";
}

TEST_F(CoreApproach, AlreadyThereStaysAndEndsAndAGoneObjectEndsTheRoutine) {
  engine::Transform& t = mover->transform();
  t.SetPosition(Vector3(1, 2, 3));
  // A share of no distance is no movement, so the position must stay exactly equal, and the
  // routine still has to end.
  auto handle = mover->StartRoutine(service->MoveToPosition(&t, Vector3(1, 2, 3), 0.05f));
  runtime.StepFrames(10, 0.02f);
  EXPECT_EQ(t.position(), Vector3(1, 2, 3));
  EXPECT_FALSE(handle.running());

  engine::Object* moved = runtime.CreateObject("Moved");
  // The mover runs this routine and stays alive, so the routine is not ended by losing its owner.
  // It has to notice for itself that the transform it moves is gone.
  auto second = mover->StartRoutine(service->MoveToPosition(&moved->transform(), Vector3(5, 0, 0), 1.f));
  runtime.Destroy(moved);
  runtime.StepFrames(3, 0.02f);
  EXPECT_FALSE(second.running());

  // No duration: a single half-way step.
  t.SetPosition(Vector3::zero());
  // One step with the full share of 0.5 goes from 0 to 2. A second step would have reached 3.
  mover->StartRoutine(service->MoveToPosition(&t, Vector3(4, 0, 0), 0.f));
  runtime.StepFrames(5, 0.02f);
  EXPECT_EQ(t.position(), Vector3(2, 0, 0));
}

}  // namespace
}  // namespace vantor
