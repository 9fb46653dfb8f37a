// The scale, mover and rotator behaviours on the game clock: the pop-in scaler's growth, shrink and
// reopening, the one-shot and looping scale changes, the movers' end points and time limits, and
// the rotators' turns and their edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attacks/ChangeSize.h"
#include "attacks/IncreaseSize.h"
#include "attacks/Move.h"
#include "attacks/MoveLocalBetweenPoints.h"
#include "attacks/MoveObject.h"
#include "attacks/MoveObjectLocal2.h"
#include "attacks/RandomRotation.h"
#include "attacks/RotateByAngle.h"
#include "attacks/RotateSelf.h"
#include "core/LerpManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kStep = 0.02f;  // one frame = one physics step = one scaler step

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// Same rotation (either sign of the quaternion).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, tolerance);
}

class Behaviours : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  void AddTweens() {
    runtime.CreateObject("LerpManager")->AddComponent<LerpManager>();
    runtime.Step(kStep);
  }
  // An inactive object, so that fields are set before its components wake.
  engine::Object* Make(const char* name, Vector3 scale = Vector3::one()) {
    engine::Object* o = runtime.CreateObject(name);
    o->SetActive(false);
    o->transform().SetLocalScale(scale);
    return o;
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) runtime.Step(kStep);
  }
  // Frames until the scaler rests (at most `limit`); the number of frames it took.
  int UntilResting(IncreaseSize& s, int limit = 400) {
    int n = 0;
    while (s.animating() && n < limit) {
      runtime.Step(kStep);
      ++n;
    }
    return n;
  }

  engine::LogCapture log;
  engine::Runtime runtime;
};

// --- IncreaseSize -------------------------------------------------------------------------------

TEST_F(Behaviours, PopInAndPopOutTakeTheirStepsAndEndAtFullSizeOrClosed) {
  struct Case {
    float speed;
    int growSteps;    // scaling steps (the first taken at once on enable), 0.02 s apart
    int shrinkSteps;  // scaling steps of the close; the object switches off one step later
  };
  for (const Case& c : std::vector<Case>{{0.2f, 21, 13}, {0.1f, 44, 29}, {1.f, 1, 1}, {2.f / 3.f, 5, 1}}) {
    SCOPED_TRACE(c.speed);
    engine::Object* popup = Make("popup", {2.f, 1.f, 0.5f});
    auto* s = popup->AddComponent<IncreaseSize>();
    s->speed = c.speed;
    popup->SetActive(true);
    ExpectNear(s->originalSize, {2.f, 1.f, 0.5f});
    if (c.speed < 1.f) {
      EXPECT_LT(popup->transform().localScale().y, 0.99f);
    }
    EXPECT_EQ(UntilResting(*s), c.growSteps);
    EXPECT_EQ(popup->transform().localScale(), Vector3(2.f, 1.f, 0.5f)) << "a growth ends exactly at full size";

    s->Decrease(0.f);
    int frames = 0;
    while (popup->activeSelf() && frames < 400) {
      runtime.Step(kStep);
      ++frames;
    }
    EXPECT_EQ(frames, c.shrinkSteps + 1);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(popup->transform().localScale(), Vector3(2.f, 1.f, 0.5f)) << "closed with its full scale kept";
    runtime.DestroyImmediately(popup);
  }
}

TEST_F(Behaviours, APopupReopenedWhileClosingKeepsItsFullSize) {
  struct Case {
    const char* name;
    int framesIntoClose;  // -1: reopened right after the close request, before it starts
    bool viaDisable;      // reopened by switching the object off and on again
    bool open;            // open at the end (a close asked for before the reopening still comes)
  };
  for (const Case& c : std::vector<Case>{{"at once", -1, false, false},
                                         {"mid-shrink", 4, false, true},
                                         {"switched off mid-shrink", 4, true, true},
                                         {"switched off mid-growth", -2, true, true}}) {
    SCOPED_TRACE(c.name);
    engine::Object* popup = Make("popup", {1.5f, 1.5f, 1.5f});
    auto* s = popup->AddComponent<IncreaseSize>();
    s->speed = 0.2f;
    popup->SetActive(true);
    if (c.framesIntoClose == -2) {
      Frames(5);  // partly grown
    } else {
      UntilResting(*s);
      s->Decrease(0.f);
      if (c.framesIntoClose > 0) {
        Frames(c.framesIntoClose);
        EXPECT_LT(popup->transform().localScale().y, 1.f);
      }
    }
    if (c.viaDisable) {
      popup->SetActive(false);
      popup->SetActive(true);
    } else {
      s->Increase(0.f);
    }
    Frames(120);
    EXPECT_EQ(popup->activeSelf(), c.open);
    EXPECT_EQ(popup->transform().localScale(), Vector3(1.5f, 1.5f, 1.5f));
    ExpectNear(s->originalSize, {1.5f, 1.5f, 1.5f});
    runtime.DestroyImmediately(popup);
  }
}

TEST_F(Behaviours, PopInSettingsAndEdgeSizes) {
  // Without auto play it waits at 1 % until asked to grow.
  engine::Object* held = Make("held", {2.f, 2.f, 2.f});
  auto* h = held->AddComponent<IncreaseSize>();
  h->speed = 0.5f;
  h->disableAutoPlay = true;
  held->SetActive(true);
  Frames(10);
  ExpectNear(held->transform().localScale(), {0.02f, 0.02f, 0.02f});
  h->Increase(0.f);
  Frames(20);
  EXPECT_EQ(held->transform().localScale(), Vector3(2.f, 2.f, 2.f));

  // Speed 0 never grows (and keeps waiting without failing).
  engine::Object* still = Make("still");
  still->AddComponent<IncreaseSize>();
  still->SetActive(true);
  Frames(30);
  ExpectNear(still->transform().localScale(), {0.01f, 0.01f, 0.01f});

  // A close after `decreaseAfterTime` seconds, on each enable.
  engine::Object* timed = Make("timed");
  auto* t = timed->AddComponent<IncreaseSize>();
  t->speed = 1.f;
  t->decreaseAfterTime = 0.5f;
  timed->SetActive(true);
  Frames(24);
  EXPECT_TRUE(timed->activeSelf());
  Frames(4);
  EXPECT_FALSE(timed->activeSelf());

  // A full height of 0.01 or less ends the shrink at its first step.
  engine::Object* flat = Make("flat", {1.f, 0.01f, 1.f});
  auto* f = flat->AddComponent<IncreaseSize>();
  f->speed = 0.2f;
  flat->SetActive(true);
  UntilResting(*f);
  f->DelayDecrease();
  EXPECT_FALSE(flat->activeSelf());
  EXPECT_EQ(flat->transform().localScale(), Vector3(1.f, 0.01f, 1.f));
}

// --- the other scale behaviours ---------------------------------------------------------------

TEST_F(Behaviours, ChangeSizeIsLinearAfterItsDelayAndMayDestroyTheObject) {
  engine::Object* leaf = Make("leaf");
  auto* c = leaf->AddComponent<ChangeSize>();
  c->newSize = {3.f, 3.f, 3.f};
  c->duration = 0.4f;
  c->delay = 0.2f;
  c->destroyAtEnd = true;
  engine::Ref<engine::Object> alive(leaf);
  leaf->SetActive(true);
  Frames(10);  // the delay
  EXPECT_EQ(leaf->transform().localScale(), Vector3::one());
  Frames(11);  // half-way
  EXPECT_NEAR(leaf->transform().localScale().x, 2.f, 0.11f);
  Frames(12);
  EXPECT_FALSE(alive) << "destroyed at the end";

  // Duration 0: the target at once after the delay, no step in between.
  engine::Object* snap = Make("snap");
  auto* z = snap->AddComponent<ChangeSize>();
  z->newSize = {0.5f, 0.5f, 0.5f};
  snap->SetActive(true);
  EXPECT_EQ(snap->transform().localScale(), Vector3::one());
  Frames(1);
  EXPECT_EQ(snap->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(Behaviours, ChangeScaleLoopPulsesAndChangeScaleTweensFromItsStart) {
  struct Case {
    float timer;
    float pulse;
  };
  for (const Case& c : std::vector<Case>{{0.f, 0.f}, {0.125f, 0.5f}, {0.25f, 1.f}, {0.375f, 0.5f}, {0.5f, 0.f}, {0.75f, 1.f}})
    EXPECT_NEAR(ChangeScaleLoop::Pulse(c.timer, 0.5f), c.pulse, 1e-5f) << c.timer;
  EXPECT_EQ(ChangeScaleLoop::Pulse(1.f, 0.f), 0.f) << "no pulse without a duration";

  engine::Object* heart = Make("heart");
  heart->AddComponent<ChangeScaleLoop>();
  heart->SetActive(true);
  runtime.Step(0.25f);
  ExpectNear(heart->transform().localScale(), {1.2f, 1.f, 1.f});

  AddTweens();
  engine::Object* grow = Make("grow");
  auto* cs = grow->AddComponent<ChangeScale>();
  cs->startScale = {0.f, 0.f, 0.f};
  cs->targetScale = {2.f, 2.f, 2.f};
  grow->SetActive(true);
  EXPECT_EQ(grow->transform().localScale(), Vector3::zero());
  Frames(30);
  EXPECT_EQ(grow->transform().localScale(), Vector3(2.f, 2.f, 2.f));
}

// --- movers -----------------------------------------------------------------------------------

TEST_F(Behaviours, MoveObjectCoversItsShareOfTheWayUntilItsTimeIsUp) {
  struct Case {
    const char* name;
    Vector3 add;
    float forward;
    float speed;
    Vector3 afterOneStep;
  };
  const std::vector<Case> cases = {
      {"half the way", {4.f, 0.f, 0.f}, 0.f, 0.5f, {2.f, 0.f, 0.f}},
      {"speed 2 acts as 1", {4.f, 0.f, 0.f}, 0.f, 2.f, {4.f, 0.f, 0.f}},
      {"no offset stays", {}, 0.f, 0.5f, {}},
      {"own forward axis", {}, 2.f, 1.f, {2.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object* o = Make("mover");
    o->transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));  // forward is world +x
    auto* m = o->AddComponent<MoveObject>();
    m->AddVector = c.add;
    m->moveForward = c.forward;
    m->speed = c.speed;
    o->SetActive(true);
    runtime.Step(kStep);  // first frame: StartMoving runs in its delayed-call pass
    runtime.Step(kStep);  // one physics step
    ExpectNear(o->transform().position(), c.afterOneStep);
    Frames(40);
    EXPECT_TRUE(m->moveFinished);
    o->transform().SetPosition({9.f, 9.f, 9.f});
    Frames(5);
    ExpectNear(o->transform().position(), {9.f, 9.f, 9.f});  // no step after Finish
    runtime.DestroyImmediately(o);
  }
}

TEST_F(Behaviours, TimedMoversLandExactlyAndStartOncePerLife) {
  // Duration 0 lands at once on its first step; otherwise linear and exact at the end.
  for (float duration : {0.f, 0.3f}) {
    SCOPED_TRACE(duration);
    engine::Object* door = Make("door");
    auto* m = door->AddComponent<MoveObjectLocal2>();
    m->AddVector = {0.f, 3.f, 0.f};
    m->duration = duration;
    door->SetActive(true);
    Frames(2);
    if (duration > 0.f) {
      EXPECT_LT(door->transform().localPosition().y, 3.f);
    }
    Frames(20);
    EXPECT_EQ(door->transform().localPosition(), Vector3(0.f, 3.f, 0.f));

    engine::Object* dash = Make("dash");
    dash->transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    auto* r = dash->AddComponent<MoveRelativeToRotation>();
    r->targetOffset = {0.f, 0.f, 2.f};
    r->moveDuration = duration;
    dash->SetActive(true);
    Frames(22);
    ExpectNear(dash->transform().position(), {2.f, 0.f, 0.f});
    runtime.DestroyImmediately(door);
    runtime.DestroyImmediately(dash);
  }

  // Disabled on its template, it starts when first enabled, and a second enable does not restart it.
  engine::Object* wall = Make("wall");
  auto* w = wall->AddComponent<MoveObjectLocal2>();
  w->AddVector = {1.f, 0.f, 0.f};
  w->duration = 0.1f;
  w->SetEnabled(false);
  wall->SetActive(true);
  Frames(20);
  EXPECT_EQ(wall->transform().localPosition(), Vector3::zero());
  w->SetEnabled(true);
  Frames(20);
  EXPECT_EQ(wall->transform().localPosition(), Vector3(1.f, 0.f, 0.f));
  w->SetEnabled(false);
  w->SetEnabled(true);
  Frames(20);
  EXPECT_EQ(wall->transform().localPosition(), Vector3(1.f, 0.f, 0.f));
}

TEST_F(Behaviours, LocalAndTweenMovers) {
  // MoveObjectLocal: clamp01(0.5 x 52.75 x dt) of the remaining way per frame.
  engine::Object* o = Make("local");
  auto* m = o->AddComponent<MoveObjectLocal>();
  m->AddVector = {10.f, 0.f, 0.f};
  o->SetActive(true);
  runtime.Step(1.f / 60.f);
  runtime.Step(1.f / 60.f);  // StartMoving, then the first moving frame
  runtime.Step(1.f / 60.f);
  EXPECT_NEAR(o->transform().localPosition().x, 10.f * 26.375f / 60.f * (2.f - 26.375f / 60.f), 0.05f);

  // moveGameObj: (0, 0, 1) in own axes on an object turned 90 degrees clockwise goes along +x.
  AddTweens();
  engine::Object* g = Make("tweened");
  g->transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
  auto* t = g->AddComponent<moveGameObj>();
  t->addPosition = {0.f, 0.f, 1.f};
  t->duration = 0.2f;
  g->SetActive(true);
  Frames(30);
  ExpectNear(g->transform().position(), {1.f, 0.f, 0.f});
}

TEST_F(Behaviours, PointListMoversFollowTheClockAndIgnoreBadIndices) {
  engine::Object* o = Make("points");
  auto* m = o->AddComponent<MoveLocalBetweenPoints>();
  m->localPositions = {{10.f, 0.f, 0.f}, {0.f, 10.f, 0.f}, {0.f, 0.f, 10.f}};
  m->moveSpeed = 1.f;  // too slow to reach any point within a second
  o->SetActive(true);
  runtime.StepSeconds(1.01f, kStep);
  EXPECT_EQ(m->currentIndex, 1);
  runtime.StepSeconds(3.f, kStep);
  EXPECT_EQ(m->currentIndex, 2) << "rests on the last point";
  EXPECT_EQ(m->currentTargetLocal, Vector3(0.f, 0.f, 10.f));

  engine::Object* a = runtime.CreateObject("A");
  a->transform().SetPosition({1.f, 0.f, 0.f});
  engine::Object* b = runtime.CreateObject("B");
  b->transform().SetPosition({11.f, 0.f, 0.f});
  engine::Object* p = Make("walker");
  auto* w = p->AddComponent<MoveToPoint>();
  w->points = {a, b};
  p->SetActive(true);
  Frames(1);
  EXPECT_EQ(p->transform().position(), Vector3(1.f, 0.f, 0.f));
  w->ChangePoint(1);
  Frames(1);
  ExpectNear(p->transform().position(), {2.f, 0.f, 0.f});
  w->ChangePoint(7);  // outside the list
  Frames(3);
  ExpectNear(p->transform().position(), {2.f, 0.f, 0.f});

  engine::Object* empty = Make("empty");
  empty->AddComponent<MoveLocalBetweenPoints>();
  empty->SetActive(true);
  Frames(3);
  EXPECT_EQ(empty->transform().localPosition(), Vector3::zero());
}

// --- rotators ---------------------------------------------------------------------------------

TEST_F(Behaviours, RotateSelfTurnsByItsSwappedFieldsOnceSwitchedOn) {
  engine::Object* o = Make("spinner");
  auto* r = o->AddComponent<RotateSelf>();
  r->x = 2.f;  // about the own y axis
  r->delay = -1.f;
  o->SetActive(true);
  Frames(10);
  ExpectSameRotation(o->transform().localRotation(), Quaternion::identity());
  r->StartRotation();
  Frames(10);
  ExpectSameRotation(o->transform().localRotation(), Quaternion::Euler(0.f, 20.f, 0.f));

  engine::Object* tilt = Make("tilt");
  auto* t = tilt->AddComponent<RotateSelf>();
  t->y = 3.f;  // about the own x axis, from the delayed start
  tilt->SetActive(true);
  Frames(5);
  EXPECT_TRUE(t->rotate);
  const float angle = Quaternion::Angle(Quaternion::identity(), tilt->transform().localRotation());
  EXPECT_NEAR(std::remainder(angle, 3.f), 0.f, 1e-2f) << "whole steps of 3 degrees";
  EXPECT_GT(angle, 2.f);
  EXPECT_NEAR((tilt->transform().localRotation() * Vector3::right()).y, 0.f, 1e-4f) << "the x axis stays put";

  engine::Object* offline = Make("offline");
  auto* rr = offline->AddComponent<Rotate>();
  rr->delay = 0.1f;
  offline->SetActive(true);
  Frames(20);
  EXPECT_TRUE(rr->start);
  EXPECT_GT(Quaternion::Angle(Quaternion::identity(), offline->transform().localRotation()), 5.f);
}

TEST_F(Behaviours, OneOffTurns) {
  // RotateByAngle with its defaults: 90 degrees about own y between 1 s and 2 s, exact at the end.
  engine::Object* o = Make("turner");
  o->AddComponent<RotateByAngle>();
  o->SetActive(true);
  runtime.StepSeconds(0.98f, kStep);
  ExpectSameRotation(o->transform().localRotation(), Quaternion::identity());
  runtime.StepSeconds(0.5f, kStep);
  const float half = Quaternion::Angle(Quaternion::identity(), o->transform().localRotation());
  EXPECT_GT(half, 20.f);
  EXPECT_LT(half, 70.f);
  runtime.StepSeconds(0.6f, kStep);
  EXPECT_EQ(o->transform().localRotation(), Quaternion::Euler(0.f, 90.f, 0.f));

  // An axis object at the world origin gives no direction: no turn.
  engine::Object* origin = runtime.CreateObject("origin");
  engine::Object* axisTurner = Make("axisTurner");
  auto* ra = axisTurner->AddComponent<RotateAxis>();
  ra->axis = origin;
  ra->angle = 5;
  axisTurner->SetActive(true);
  Frames(5);
  EXPECT_EQ(axisTurner->transform().localRotation(), Quaternion::identity());
  origin->transform().SetPosition({0.f, 4.f, 0.f});
  Frames(3);
  ExpectSameRotation(axisTurner->transform().localRotation(), Quaternion::Euler(0.f, 15.f, 0.f));

  // A seeded random orientation repeats, with its quaternion's y part dropped.
  std::vector<Quaternion> drawn;
  for (int run = 0; run < 2; ++run) {
    engine::Random::Seed(42);
    engine::Object* r = Make("random");
    r->AddComponent<RandomRotation>();
    r->SetActive(true);
    Frames(1);
    drawn.push_back(r->transform().rotation());
    runtime.DestroyImmediately(r);
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_NEAR(drawn[0].y, 0.f, 1e-6f);
  EXPECT_NEAR(Quaternion::Dot(drawn[0], drawn[0]), 1.f, 1e-5f);
}

}  // namespace
}  // namespace vantor::testing
