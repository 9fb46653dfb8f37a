// Steering and placing of attacks: the turn rates and dead band of Follow, the homing turn and
// pitch, the one-time locks, the effects that sit on a fighter, and the target rule that never
// aims an attack at its own side.
#include <gtest/gtest.h>

#include "attacks/Follow.h"
#include "attacks/FollowOpponent.h"
#include "attacks/MoverFixture.h"
#include "core/Sides.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Checks how attacks aim and where effects stand: each test places a host and a guest, builds
// attacks on one side's layer, wakes them, runs a fixed number of frames and reads the resulting
// transform. Components and their fields are in place before Wake, so the first frames already see
// them. The registry's Opponent is shared state, and the homing test swaps it to change which
// target an attack can find.
class AimAndFollow : public MoverFixture {
 protected:
  // DeltaAngle brings an Euler reading of 0 to 360 degrees into -180 to 180, so a left turn of 8
  // degrees reads -8 and not 352. In Pitch a raised nose reads negative.
  float Yaw(engine::Object* o) const { return engine::Mathf::DeltaAngle(0.f, o->transform().eulerAngles().y); }
  float Pitch(engine::Object* o) const { return engine::Mathf::DeltaAngle(0.f, o->transform().eulerAngles().x); }
};

TEST_F(AimAndFollow, FollowTurnsAtItsRateOutsideTheDeadBand) {
  Fighters({0, 0, 0}, {100, 0, 0});  // the opponent far to the right
  struct Case {
    const char* what;
    bool faster;
    float degreesAfterHalfASecond;
  };
  const Case cases[] = {{"0.5 x 52.75 degrees a second", false, 26.375f * 0.5f},
                        {"seven times as fast for the first second", true, 184.625f * 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* shot = Attack("Fireball", kHost);
    auto* follow = shot->AddComponent<Follow>();
    follow->startFaster = c.faster;
    Wake(shot);
    Frames(26);  // woken, set up, then about 25 turning frames
    // The 5% margin is about 0.66 degrees for the slow case (13.2) and 4.6 for the fast one
    // (92.3). Either is a little more than one frame's turn, so being one frame off in the
    // start-up does not fail the test.
    EXPECT_NEAR(Yaw(shot), c.degreesAfterHalfASecond, c.degreesAfterHalfASecond * 0.05f);
    EXPECT_EQ(follow->target.get(), guest.get());
    runtime.DestroyImmediately(shot);
  }
  // From x 100, z -100 the opponent at x 100, z 0 lies exactly along +z. The heading must stay at
  // exactly 0, so even a tiny correction inside the dead band would show.
  engine::Object* ahead = Attack("Ahead", kHost, {100, 0, -100});
  ahead->AddComponent<Follow>();
  Wake(ahead);
  Frames(20);
  EXPECT_EQ(Yaw(ahead), 0.f) << "a target straight ahead leaves the heading alone";
}

// The attack's side decides the target; the owner's own side is never aimed at, and without an
// opponent the course is kept.
TEST_F(AimAndFollow, HomingAttacksAimAtTheOtherSideOnlyAndKeepTheirCourseWithoutOne) {
  Fighters({0, 0, 0}, {0, 0, 0});
  // Seen from the origin each fighter is about 79 degrees off the +z heading. That is far more
  // than the 8 degrees turned in 0.2 s, so the turn rate sets the result and not the arrival at
  // the target.
  host->transform().SetPosition({-50, 0, 10});  // left of the origin
  guest->transform().SetPosition({50, 0, 10});  // right of it
  struct Case {
    const char* what;
    int layer;
    int sign;  // of the turn
  };
  const Case cases[] = {{"host side -> guest", kHost, +1},
                        {"guest side -> host", kGuest, -1},
                        {"PlayerAtk -> the opponent", kHostAttackLayer, +1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* shot = Attack("Homing", c.layer);
    shot->AddComponent<HomingAttack>();
    Wake(shot);
    Frames(11);
    // 40 degrees a second for 0.2 s gives 8 degrees, and the margin of 0.9 allows for one frame of
    // 0.8 degrees.
    EXPECT_NEAR(Yaw(shot), c.sign * 40.f * 0.2f, 0.9f);
    runtime.DestroyImmediately(shot);
  }
  BattleSceneSingleton::i->Opponent = host;  // a registry whose opponent is the host itself
  engine::Object* own = Attack("Homing", kHost);
  own->AddComponent<HomingAttack>();
  own->AddComponent<Follow>();
  Wake(own);
  Frames(20);
  EXPECT_EQ(Yaw(own), 0.f) << "never at its own side";
  BattleSceneSingleton::i->Opponent = nullptr;
  engine::Object* alone = Attack("Homing", kHost);
  alone->AddComponent<HomingAttack>();
  Wake(alone);
  Frames(20);
  EXPECT_EQ(Yaw(alone), 0.f) << "no opponent: the course is kept";
}

TEST_F(AimAndFollow, HomingPitchesTowardATargetAboveAndHoldsAtItsHeight) {
  struct Case {
    const char* what;
    float targetHeight;
    float horizontal;
    float pitch;  // after 0.2 s
  };
  const Case cases[] = {{"target level", 0.f, 40.f, 0.f},
                        {"target above: nose up", 30.f, 40.f, -6.f},
                        {"no sideways turn with horizontalSpeed 0", 30.f, 0.f, -6.f}};
  Fighters({0, 0, 0}, {0, 0, 50});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With a horizontal speed the target stays at x 0, so no yaw is due. With speed 0 it moves to
    // x 40, which gives a sideways error that the attack has to leave alone.
    guest->transform().SetPosition({c.horizontal > 0.f ? 0.f : 40.f, c.targetHeight, 50});
    engine::Object* shot = Attack("Homing", kHost);
    auto* homing = shot->AddComponent<HomingAttack>();
    homing->verticalSpeed = 30.f;
    homing->horizontalSpeed = c.horizontal;
    Wake(shot);
    Frames(11);
    EXPECT_NEAR(Pitch(shot), c.pitch, 0.7f);
    EXPECT_EQ(Yaw(shot), 0.f);
    runtime.DestroyImmediately(shot);
  }
}

TEST_F(AimAndFollow, LocksHeadForTheTargetOnceLevelOrTilted) {
  Fighters({0, 0, 0}, {10, 10, 0});
  engine::Object* lock = Attack("Lock", kHost);
  // The delay must run out within the 8 frames below, or the lock would still have its starting
  // heading when it is read.
  lock->AddComponent<LockToTarget>()->delay = 0.1f;
  engine::Object* look = Attack("Look", kHost);
  look->AddComponent<RotateToOpponent>();
  Wake(lock);
  Wake(look);
  Frames(8);
  EXPECT_TRUE(Near(lock->transform().forward(), {1, 0, 0})) << "level toward the target";
  EXPECT_TRUE(Near(look->transform().forward(), Vector3(1, 1, 0).normalized())) << "tilted up toward it";
  // The target is now behind, along -z, so a lock that kept tracking would swing away from +x.
  guest->transform().SetPosition({0, 0, -10});
  Frames(5);
  EXPECT_TRUE(Near(lock->transform().forward(), {1, 0, 0})) << "it turns only once";
}

TEST_F(AimAndFollow, EffectsSitOnTheirFighters) {
  Fighters({1, 0, 2}, {-3, 0, 4});
  host->transform().SetRotation(Quaternion::Euler(0, 45, 0));
  engine::Object* onOpponent = Attack("OnOpponent", kHost);
  onOpponent->AddComponent<FollowOpponent>();
  engine::Object* onOwner = Attack("OnOwner", kHost);
  onOwner->AddComponent<FollowOwner>();
  // Turned 90 degrees about y, the object's own forward is world +x, so forward 2 and up 1 end at
  // {2, 1, 0}. Offsets along the world axes would end at {0, 1, 2}.
  engine::Object* placed = Attack("Placed", kHost, {0, 0, 0}, Quaternion::Euler(0, 90, 0));
  auto* start = placed->AddComponent<ChangeStartPosition>();
  start->forward = 2.f;
  start->up = 1.f;
  start->fixOnlinePosition = true;
  Wake(onOpponent);
  Wake(onOwner);
  Wake(placed);
  Frames(2);
  EXPECT_TRUE(Near(onOpponent->transform().position(), {-3, 0, 4}));
  EXPECT_TRUE(Near(onOwner->transform().position(), {1, 0, 2}));
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(onOwner->transform().rotation(), host->transform().rotation())), 1.f, 1e-4f);
  EXPECT_TRUE(Near(placed->transform().position(), {2, 1, 0})) << "offline it keeps its offset in its own axes";
  guest->transform().SetPosition({7, 0, 7});
  Frames(1);
  EXPECT_TRUE(Near(onOpponent->transform().position(), {7, 0, 7})) << "every frame";
}

}  // namespace
}  // namespace vantor::testing
