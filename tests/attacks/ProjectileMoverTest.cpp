// The projectile movers on the game clock (one frame = one physics step = 0.02 s): the weakened
// sink of each flying mover, the start and heading of the waiting movers, the rising rocks, the
// course changes, the curve movers and their zero-duration ends, and the stops and drops.
#include <gtest/gtest.h>

#include <functional>

#include "attacks/FallMovement.h"
#include "attacks/FollowOpponent.h"
#include "attacks/GoForward.h"
#include "attacks/MoveForward.h"
#include "attacks/MoveRock.h"
#include "attacks/MoveWater.h"
#include "attacks/SummonOnCollision.h"
#include "attacks/TurnAttack.h"
#include "attacks/XMove.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"
#include "attacks/MoverFixture.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Builds attacks with one mover component at a time, sets its fields, wakes the object and steps
// the clock frame by frame, then compares the position, flags or card values with numbers worked
// out by hand. Fields are written before Wake so that the mover starts with them. Tests that need
// an owner or a target place both fighters first, and the attack's layer, kHost or kGuest, says
// whose side it is on. Loops over cases destroy their objects before the next round, because the
// runtime is shared for the whole test.
class ProjectileMovers : public MoverFixture {};

// Weakened before its flight starts, each mover sinks by its own table (down u, forward k per unit
// of speed), per second for the per-frame movers and per step for the per-step ones.
TEST_F(ProjectileMovers, AWeakenedAttackSinksByItsMoversTableEvenBeforeItStarts) {
  struct Case {
    const char* what;
    std::function<void(engine::Object*)> add;
    float down;     // after 50 steps (1 s)
    float forward;
  };
  // The distance covered at full speed in 50 steps, times the mover's own factors, gives the two
  // numbers. MoveForward covers 10 units in the second, so 0.35 x 10 = 3.5 down and 0.25 x 10 =
  // 2.5 forward. MoveRock at 0.1 a step covers 5, giving 1.75 and 1.25. MoveLight sinks by the
  // full 5 but advances by a tenth of it.
  const Case cases[] = {
      {"MoveForward 10/s", [](engine::Object* o) { o->AddComponent<MoveForward>()->speed = 10.f; }, 3.5f, 2.5f},
      {"MoveWater 0.2 x 50", [](engine::Object* o) {
         auto* m = o->AddComponent<MoveWater>();
         m->speed = 0.2f;
         // Far longer than the one second the test runs, so the mover is still waiting and the
         // movement seen is the sink alone.
         m->timeToStart = 5.f;
       }, 3.5f, 1.f},
      {"MoveAttack 0.1/step", [](engine::Object* o) {
         auto* m = o->AddComponent<MoveAttack>();
         m->speed = 0.1f;
         m->timeToStart = 5.f;
       }, 1.75f, 0.5f},
      {"MoveRock 0.1/step", [](engine::Object* o) { o->AddComponent<MoveRock>()->speed = 0.1f; }, 1.75f, 1.25f},
      {"MoveLight 0.1/step", [](engine::Object* o) {
         auto* m = o->AddComponent<MoveLight>();
         m->speed = 0.1f;
         m->timeToStart = 5.f;
       }, 5.f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* o = Attack("Shot", kHost);
    c.add(o);
    Weaken(o);
    Wake(o);
    Frames(50);
    // MoveForward and MoveWater sink 0.07 a step and MoveLight 0.1, so for these three the
    // tolerance is smaller than a single missed step.
    EXPECT_TRUE(Near(o->transform().position(), {0.f, -c.down, c.forward}, 0.05f));
    runtime.DestroyImmediately(o);
  }
}

TEST_F(ProjectileMovers, WaitingMoversTakeTheirOwnersHeadingOnceAndFly) {
  Fighters({0, 0, 0}, {0, 0, 10});
  host->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // the owner faces +x
  engine::Object* water = Attack("Water", kHost);
  auto* move = water->AddComponent<MoveWater>();
  move->speed = 0.1f;  // 5 units a second once started
  // Ten frames of waiting: the check after 5 frames falls inside the wait, and the one after 61
  // frames leaves about 51 frames of flight at 0.1 each, roughly 5 units.
  move->timeToStart = 0.2f;
  move->positionZ = 1.f;
  move->changeDirectionAtStart = true;
  Wake(water);
  Frames(5);
  EXPECT_TRUE(Near(water->transform().position(), {0, 0, 1})) << "placed 1 forward, waiting";
  Frames(56);
  EXPECT_TRUE(move->ready);
  EXPECT_NEAR(water->transform().position().x, 5.f, 0.15f) << "flying along the owner's heading";
  // Turning the owner back to +z would bend the flight if the heading were read again, and x would
  // then stop growing. Ten more frames still add 10 x 0.1 = 1 along x.
  host->transform().SetRotation(Quaternion::identity());
  const Vector3 before = water->transform().position();
  Frames(10);
  EXPECT_NEAR(water->transform().position().x - before.x, 1.f, 0.05f) << "the heading is taken once";

  engine::Object* light = Attack("Light", kGuest);
  auto* beam = light->AddComponent<MoveLight>();
  beam->speed = 0.2f;
  beam->GoToOpponent = false;
  Wake(light);
  // The expected 2 units are ten moves of 0.2, so one of the 11 frames passes without a move.
  Frames(11);
  EXPECT_NEAR(light->transform().position().z, 2.f, 0.01f) << "without GoToOpponent it keeps its own heading";

  engine::Object* blast = Attack("Blast", kHost, {0, 0, 0});
  auto* approach = blast->AddComponent<MoveAttack>();
  approach->EndPosition = {0, 2, 0};
  approach->speedFistMove = 0.5f;
  // Keeps the flight itself out of the three frames, so that y shows just the approach to
  // EndPosition: from 0 toward 2 it goes 1, 1.5, 1.75.
  approach->timeToStart = 10.f;
  Wake(blast);
  Frames(3);
  EXPECT_NEAR(blast->transform().position().y, 1.75f, 0.01f) << "half the remaining way each step";
}

TEST_F(ProjectileMovers, RocksRiseToHeightFourThenFlyAlongTheLevelAtTheOpponent) {
  Fighters({0, 0, 0}, {0, 1, 4});
  engine::Object* rock = Attack("Rock", kHost, {0, 0, 0});
  // The spin is read from this child's local rotation, which keeps it apart from the rock's own
  // heading.
  engine::Object* body = runtime.CreateObject("Body", &rock->transform());
  auto* move = rock->AddComponent<MoveRock>();
  move->speed = 0.5f;
  Wake(rock);
  Frames(1);
  EXPECT_NEAR(rock->transform().position().y, 0.09f, 1e-4f) << "0.18 x speed a step";
  // 45 steps of 0.09 make 4.05, the first height past 4, yet the rock is not ready until the frame
  // after that.
  Frames(44);
  EXPECT_FALSE(move->ready);
  Frames(1);
  EXPECT_TRUE(move->ready);
  // From height 4 the opponent lies 3 below and 4 across: the level part of the unit direction.
  const Vector3 at = rock->transform().position();
  Frames(1);
  // The direction is about (0, -3, 4) / 5, so its level part is 0.8 long and 0.8 x 0.5 = 0.4.
  // Starting from 4.05 instead of 4 gives nearly 0.398, which the tolerance has to allow. The
  // level part is not stretched back to full length, so a steeper line to the opponent means a
  // slower rock.
  EXPECT_NEAR((rock->transform().position() - at).magnitude(), 0.4f, 5e-3f) << "0.8 x speed along the ground";
  EXPECT_NEAR(rock->transform().position().y, at.y, 1e-5f);
  EXPECT_GT(Quaternion::Angle(body->transform().localRotation(), Quaternion::identity()), 1.f) << "the body spins";
}

TEST_F(ProjectileMovers, TheSpecialRockIsAWallUntilItFliesWithTheStrengthOfItsDelay) {
  Fighters({0, 0, 0}, {0, 0, 6});
  const struct {
    float delay;
    // Values expected on the card after the wait, when they replace the 20 and 20 of the wall: the
    // longer delay of 1.5 s gives 3 and 2, one second gives 2 and 1.
    float damage, defense;
  } cases[] = {{1.5f, 3.f, 2.f}, {1.f, 2.f, 1.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    engine::Object* holder = runtime.CreateObject("Caster");
    holder->layer = kHost;
    engine::Object* middle = runtime.CreateObject("Group", &holder->transform());
    // Layer 0 and a plain group in between make sure that the side checked later can come from the
    // holder alone, two levels up.
    engine::Object* rock = Attack("SpecialRock", 0);
    rock->transform().SetParent(&middle->transform());
    auto* card = rock->AddComponent<Description>();
    auto* effect = rock->AddComponent<SummonOnCollision>();
    // Switched off first, so that finding it enabled later proves the mover did it.
    effect->SetEnabled(false);
    auto* move = rock->AddComponent<MoveSpecialRock>();
    move->delay = c.delay;
    move->speed = 0.1f;
    Wake(rock);
    Frames(2);
    EXPECT_EQ(rock->layer, kHost) << "the grandparent's side";
    EXPECT_EQ(card->Damage, 20.f);
    EXPECT_EQ(card->Defense, 20.f);
    // The delay in frames, 75 or 50, with two more as slack, since the cast cuts off a fraction
    // left by the float division.
    Frames(static_cast<int>(c.delay / kStep) + 2);
    EXPECT_TRUE(effect->enabled()) << "its collision effect is on once it flies";
    EXPECT_EQ(card->Damage, c.damage);
    EXPECT_EQ(card->Defense, c.defense);
    EXPECT_GT(rock->transform().position().z, 0.f) << "toward the opponent";
    runtime.DestroyImmediately(holder);
  }
}

TEST_F(ProjectileMovers, CourseChangesZigzagAndTurnOnTheClock) {
  engine::Object* zig = Attack("Zig", kHost);
  auto* zigzag = zig->AddComponent<ZigzagController>();
  zigzag->moveDistance = 0.1f;
  Wake(zig);
  // All 25 moves of 0.1 still go to +x and add up to 2.5, so the direction flips in the 25th frame
  // after that frame's move.
  Frames(25);
  EXPECT_EQ(zigzag->direction, -1) << "the first leg is half a switch time";
  EXPECT_NEAR(zig->transform().position().x, 2.5f, 1e-3f);
  // 73 frames in. A full leg is 50 frames, so the second flip is due near frame 25 + 50 = 75, and
  // the checks at 73 and 76 enclose it.
  Frames(48);
  EXPECT_EQ(zigzag->direction, -1);
  Frames(3);
  EXPECT_EQ(zigzag->direction, 1) << "then every switch time";

  engine::Object* turner = Attack("Turn", kHost);
  auto* turn = turner->AddComponent<TurnAttack>();
  turn->delay = 0.5f;
  turn->duration = 2.f;
  turn->right = true;
  Wake(turner);
  // One frame past the delay of 25. At 50 degrees a second a frame turns 1 degree, which is why
  // the tolerance is 1.1.
  Frames(26);
  EXPECT_NEAR(turner->transform().eulerAngles().y, 0.f, 1.1f) << "resting until its delay";
  Frames(50);
  EXPECT_NEAR(turner->transform().eulerAngles().y, 50.f, 1.1f) << "50 degrees a second to the right";
  // 226 frames in all, well past the end at 0.5 + 2 s, so the angle must rest at 2 x 50 = 100
  // degrees.
  Frames(150);
  EXPECT_NEAR(turner->transform().eulerAngles().y, 100.f, 1.1f) << "stopped after its duration";
}

TEST_F(ProjectileMovers, CurveMoversFollowTheirCurvesAndZeroDurationsEndCleanly) {
  engine::Object* x = Attack("X", kHost, {1, 0, 0});
  auto* xmove = x->AddComponent<XMove>();
  xmove->curve = engine::Curve::Linear(0, 0, 1, 1);
  xmove->time = 0.5f;
  // The curve ends at 1, so the offset is 1 x 2 and is added to the starting x of 1, giving 3. The
  // jump below differs: its height replaces y.
  xmove->force = 2.f;
  Wake(x);
  Frames(50);
  EXPECT_TRUE(Near(x->transform().position(), {3, 0, 0}, 0.05f));

  engine::Object* jumper = Attack("Jump", kHost, {2, 0, 3});
  auto* jump = jumper->AddComponent<jumpSimulator>();
  jump->animCurve = engine::Curve::Linear(0, 0, 1, 1);
  jump->duration = 1.f;
  jump->force = 3.f;
  Wake(jumper);
  // The first frame counts as time 0, so 30 frames stand for 29/50 of the curve.
  Frames(30);
  EXPECT_NEAR(jumper->transform().position().y, 3.f * 29.f / 50.f, 0.1f) << "the height is absolute";
  Frames(25);
  EXPECT_EQ(jumper->GetComponent<jumpSimulator>(), nullptr) << "removed after its duration";
  EXPECT_TRUE(Near(jumper->transform().position(), {2, 3, 3}));

  // Durations of 0 jump to the curves' ends; nothing becomes NaN or runs without end.
  engine::Object* zero = Attack("Zero", kHost);
  // Several movers share this object on purpose. The y of 2 is the jump's curve end 1 x force 2,
  // and it must survive YMove and FallMovement running beside it.
  auto* instant = zero->AddComponent<jumpSimulator>();
  instant->animCurve = engine::Curve::Linear(0, 0, 1, 1);
  instant->force = 2.f;
  auto* complex = zero->AddComponent<ComplexMove>();
  complex->totalDuration = 0.f;
  complex->forwardCurve = engine::Curve::Linear(0, 0, 1, 1);
  auto* fall = zero->AddComponent<FallMovement>();
  fall->duration = 0.f;
  auto* y = zero->AddComponent<YMove>();
  y->time = 0.f;
  Wake(zero);
  Frames(50);
  // Dividing elapsed time by a zero duration would show up here as NaN or infinity.
  EXPECT_TRUE(Finite(zero->transform().position()));
  EXPECT_NEAR(zero->transform().position().y, 2.f, 1e-4f);
  EXPECT_NEAR(zero->transform().position().z, 2.f, 0.05f) << "the forward curve's end at once";
  EXPECT_EQ(fall->speed, 0.f);

  engine::Object* waiter = Attack("Delayed", kHost);
  auto* late = waiter->AddComponent<jumpSimulator>();
  // A flat curve at 1, so the height is exactly 0 before the jump and exactly 1 from its start.
  // The delay ends at frame 25, between the checks at 20 and 40.
  late->animCurve = engine::Curve::Linear(0, 1, 1, 1);
  late->duration = 1.f;
  late->delay = 0.5f;
  late->force = 1.f;
  Wake(waiter);
  Frames(20);
  EXPECT_EQ(waiter->transform().position().y, 0.f) << "held by its delay";
  Frames(20);
  EXPECT_EQ(waiter->transform().position().y, 1.f) << "then jumping";
}

TEST_F(ProjectileMovers, AFallFollowsItsSpeedCurveAlongItsAxisThenStops) {
  engine::Object* o = Attack("Fall", kHost);
  auto* fall = o->AddComponent<FallMovement>();
  // A curve value of -1 on the up axis means down: -1 x 4 x 0.5 s = -2. The run of 60 frames goes
  // on for more than half a second after the end, so a fall that failed to stop would miss the
  // value.
  fall->speedCurve = engine::Curve::Constant(0, 1, -1);
  fall->maxSpeed = 4.f;
  fall->duration = 0.5f;
  fall->mode = FallMovement::Mode::up;
  Wake(o);
  Frames(60);
  EXPECT_NEAR(o->transform().position().y, -2.f, 0.1f) << "4 a second downward for half a second";
  EXPECT_EQ(fall->speed, 0.f);
}

TEST_F(ProjectileMovers, StopsAndDropsFollowTheirCompanionsAndTheOwner) {
  struct Case {
    const char* what;
    bool stop;
    const char* tag;
    float damage;
    bool stops;
  };
  // Two separate reasons to stop: the matching tag, which counts only with Stop set, and the
  // Damage of whatever was met, which works without the tag and has its limit between 2 and 3.
  const Case cases[] = {
      {"the tag with Stop", true, "Wall", 0.f, true},
      {"the tag without Stop", false, "Wall", 0.f, false},
      {"Damage 3", false, "Other", 3.f, true},
      {"Damage 2", false, "Other", 2.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* shot = Attack("Shot", kHost, {0, 0, 0});
    auto* body = shot->AddComponent<engine::Body>();
    body->isKinematic = true;
    shot->AddComponent<engine::SphereVolume>()->isTrigger = true;
    shot->AddComponent<GoForward>()->speed = 0.2f;
    auto* stopper = shot->AddComponent<StopOnCollision>();
    stopper->Stop = c.stop;
    stopper->Tag = "Wall";
    engine::Object* wall = runtime.CreateObject("Wall");
    wall->tag = c.tag;
    wall->layer = kGuest;
    wall->transform().SetPosition({0, 0, 2});
    wall->AddComponent<engine::BoxVolume>()->isTrigger = true;
    // The tag cases get no Description at all, so the stopper also has to cope with a wall that
    // carries none.
    if (c.damage > 0.f) wall->AddComponent<Description>()->Damage = c.damage;
    Wake(shot);
    // At 0.2 a step an unstopped shot travels about 6 units, well beyond the wall at 2.
    Frames(30);
    EXPECT_EQ(shot->GetComponent<GoForward>()->speed == 0.f, c.stops);
    // A wall left standing would meet the next case's shot at the same place; the one with Damage
    // 3 would stop the shot meant for Damage 2.
    runtime.DestroyImmediately(shot);
    runtime.DestroyImmediately(wall);
  }

  Fighters({0, 0, 0}, {0, 0, 9});
  auto* anim = guest->AddComponent<engine::StateMachine>();
  std::string error;
  anim->asset = engine::StateMachineAsset::Load("Fighter/Fire", error);
  ASSERT_TRUE(anim->asset) << error;
  engine::Object* effect = Attack("OnOwner", kGuest);
  effect->AddComponent<FollowOwner>();
  auto* drop = effect->AddComponent<DropWhenOwnerWeak>();
  Wake(effect);
  Frames(20);
  EXPECT_FALSE(drop->drop);
  anim->SetBool("Weak", true);
  // The weakness is polled at intervals, not noticed at once, so the test allows 0.26 s for the
  // next check.
  Frames(13);
  EXPECT_TRUE(drop->drop) << "seen at the next check";
  EXPECT_FALSE(effect->GetComponent<FollowOwner>()->enabled()) << "no longer on its owner";
  // The drop began at some frame within the wait, so the height is measured from here: ten frames
  // x 0.35 = 3.5.
  const float y = effect->transform().position().y;
  Frames(10);
  EXPECT_NEAR(effect->transform().position().y, y - 3.5f, 1e-3f) << "0.35 a frame, whatever the frame time";
}

}  // namespace
}  // namespace vantor::testing
