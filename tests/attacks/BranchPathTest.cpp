// The branch machinery: the trail a tip leaves (its first fill, slow and fast tips, a spacing of
// 0), the bones bent along it, the hops and the drop, the pose trail and the point that follows
// it, the event-driven prison and drill, and the leaf fighter's branch prison from its template.
#include <gtest/gtest.h>

#include "attacks/BranchAttack/BranchPrison.h"
#include "attacks/BranchAttack/branchPrisonController.h"
#include "attacks/BranchAttack/MovePath.h"
#include "attacks/BranchAttack/PathController.h"
#include "attacks/BranchAttack/PathManager.h"
#include "attacks/MoveForward.h"
#include "attacks/RotateSelf.h"
#include "attacks/MoverFixture.h"
#include "core/DamageOnCollision.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Builds small scenes, runs them a counted number of frames and compares the resulting positions,
// states and object counts. In the first fixture a test creates objects, sets the fields of their
// components, calls Wake and then Frames; the fields come first so that the first update already
// sees them. The trail tests move the tip between frames, since a trail grows from where the tip
// was to where it now is. The second fixture loads templates and gives both fighters a state
// machine, because there the prison's outcome depends on the fighters' states.
class BranchPaths : public MoverFixture {
 protected:
  PathController* Trail(engine::Object* tip, int points, float spacing) {
    auto* path = tip->AddComponent<PathController>();
    path->limitPositions = points;
    path->limitDistance = spacing;
    return path;
  }
};

TEST_F(BranchPaths, TheFirstUpdateReplacesTheStartPointsWithTheRiseOutOfTheGround) {
  engine::Object* tip = Attack("Tip", kHost, {3, 0, 4});
  PathController* path = Trail(tip, 30, 0.5f);
  Wake(tip);
  Frames(1);
  ASSERT_EQ(path->pathPositions.size(), 30u);
  for (const Vector3& p : path->pathPositions) {
    EXPECT_NEAR(p.x, 3.f, 1e-4f) << "on the vertical line under the tip";
    EXPECT_NEAR(p.z, 4.f, 1e-4f);
    // The points start at y = -20 and rise by 0.5, so 40 of them reach -0.5. A limit of 30 drops
    // the oldest ten, and the lowest one left is at -20 + 10 * 0.5 = -15.
    EXPECT_GE(p.y, -20.f + 10 * 0.5f - 1e-3f) << "the first update's 40 points push out every start point";
  }
  EXPECT_NEAR(path->pathPositions.back().y, -0.5f, 1e-3f);
}

TEST_F(BranchPaths, SlowTipsAddAPointOncePastTheSpacingAndFastTipsSeveralOnTheLine) {
  engine::Object* tip = Attack("Tip", kHost);
  PathController* path = Trail(tip, 10, 0.5f);
  Wake(tip);
  Frames(1);
  const Vector3 last = path->pathPositions.back();
  tip->transform().SetPosition({0, 0, 0.3f});
  Frames(1);
  EXPECT_EQ(path->pathPositions.back(), last) << "0.3 is not yet a spacing";
  tip->transform().SetPosition({0, 0, 0.6f});
  Frames(1);
  // The distance from the recorded origin is now 0.6, past 0.5, so one point is added. It is the
  // origin, where the step began, and not the tip's new place; 0.6 becomes the start of the next
  // step.
  EXPECT_TRUE(Near(path->pathPositions.back(), {0, 0, 0})) << "from the last recorded point";
  tip->transform().SetPosition({0, 0, 2.2f});
  Frames(1);
  EXPECT_EQ(path->pathPositions.size(), 10u);
  // The tip went 1.6 from the recorded 0.6, which holds three whole spacings: points at 0.6, 1.1
  // and 1.6. The points begin at the start of the step, so the newest stays more than one spacing
  // behind the tip at 2.2.
  EXPECT_TRUE(Near(path->pathPositions[9], {0, 0, 1.6f}));
  EXPECT_TRUE(Near(path->pathPositions[8], {0, 0, 1.1f}));
  EXPECT_TRUE(Near(path->pathPositions[7], {0, 0, 0.6f}));

  // A spacing of 0 records the tip itself once a frame; a trail of any length ends.
  engine::Object* zero = Attack("Zero", kHost);
  PathController* still = Trail(zero, 4, 0.f);
  Wake(zero);
  Frames(2);
  zero->transform().SetPosition({1, 0, 0});
  Frames(1);
  ASSERT_FALSE(still->pathPositions.empty());
  EXPECT_TRUE(Near(still->pathPositions.back(), {1, 0, 0}));
  EXPECT_LE(still->pathPositions.size(), 4u);
  still->Stop();
  zero->transform().SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_TRUE(Near(still->pathPositions.back(), {1, 0, 0})) << "a stopped trail stays as it is";
}

TEST_F(BranchPaths, BonesStandOnTheTrailsTailAndLookAlongIt) {
  engine::Object* root = Attack("Branch", kHost);
  engine::Object* tip = runtime.CreateObject("Tip", &root->transform());
  PathController* path = Trail(tip, 6, 0.5f);
  engine::Object* chain = runtime.CreateObject("Bones", &root->transform());
  engine::Object* bone = chain;
  for (int k = 0; k < 5; ++k) {  // five bones 0.5 apart
    bone = runtime.CreateObject("Bone", &bone->transform());
    bone->transform().SetLocalPosition({0, 0, 0.5f});
  }
  auto* bones = chain->AddComponent<BonePath>();
  bones->path = path;
  path->bones = bones;
  Wake(root);
  Frames(2);
  ASSERT_EQ(bones->children.size(), 7u) << "itself twice, then each bone";
  EXPECT_TRUE(Near(chain->transform().position(), path->pathPositions.front()));
  // The trail is 6 points long: the outer bones look at the newest point.
  const Vector3 newest = path->pathPositions.back();
  engine::Object* outer = bones->children.back().get();
  const Vector3 look = (newest - outer->transform().position()).normalized();
  // A bone standing exactly on the newest point has no direction to look in; the vector is then
  // zero and there is no forward to compare.
  if (look.sqrMagnitude() > 0.f) {
    EXPECT_TRUE(Near(outer->transform().forward(), look, 1e-2f));
  }
}

TEST_F(BranchPaths, TipsHopAlternatingSidesThenSinkATenthAFrame) {
  engine::Object* tip = Attack("Tip", kHost);
  auto* move = tip->AddComponent<MovePath>();
  // A flat curve of 1 makes the height equal to ySpeed, 1 * 2 = 2, at whichever moment of the hop
  // the test looks.
  move->curve = engine::Curve::Constant(0, 1, 1);
  move->ySpeed = 2.f;
  move->xSpeed = 1.f;
  move->JumpTime = 0.2f;
  Wake(tip);
  Frames(5);
  EXPECT_NEAR(tip->transform().position().y, 2.f, 1e-4f) << "the hop's curve";
  EXPECT_LT(tip->transform().position().x, 0.f) << "toward -x first";
  Frames(20);
  EXPECT_GE(move->numberOfJumps, 2);
  Frames(25);
  ASSERT_GE(move->numberOfJumps, move->maxJumps);
  EXPECT_TRUE(move->disableJump);
  const float y = tip->transform().position().y;
  Frames(3);
  EXPECT_NEAR(tip->transform().position().y, y - 0.3f, 1e-4f) << "0.1 a frame, whatever the frame time";

  engine::Object* zero = Attack("Zero", kHost);
  // JumpTime is left unset. Progress computed as elapsed time over 0 would not be finite and would
  // spread into the position, which is what Finite detects.
  zero->AddComponent<MovePath>()->curve = engine::Curve::Linear(0, 0, 1, 1);
  Wake(zero);
  Frames(5);
  EXPECT_TRUE(Finite(zero->transform().position())) << "a hop time of 0 reads the curve's end";
}

TEST_F(BranchPaths, APoseTrailKeepsItsLengthAndAFollowerStaysOnItsPoint) {
  engine::Object* head = Attack("Head", kHost);
  auto* trail = head->AddComponent<PathManager>();
  trail->limitPositions = 5;
  trail->distanceBetweenPoints = 0.2f;
  engine::Object* follower = Attack("Follower", kHost);
  auto* follow = follower->AddComponent<FollowPath>();
  follow->pathManager = trail;
  follow->pathPoint = 99;  // past the end: the oldest point
  Wake(head);
  Wake(follower);
  Frames(1);
  ASSERT_EQ(trail->points.size(), 5u);
  EXPECT_TRUE(Near(trail->points[4].position, {0, -0.8f, 0}));
  head->transform().SetPosition({0, 0, 0.5f});
  Frames(1);
  EXPECT_EQ(trail->points.size(), 5u);
  // Moving 0.5 makes room for two new poses, at 0.2 and 0.4; the remaining 0.1 is less than a
  // spacing. The two oldest poses leave, so the size stays 5.
  EXPECT_TRUE(Near(trail->points[0].position, {0, 0, 0.4f})) << "newest first, at 0.2 and 0.4";
  EXPECT_TRUE(Near(trail->points[1].position, {0, 0, 0.2f}));
  EXPECT_TRUE(Near(trail->points[0].rotation * Vector3::forward(), {0, 0, 1}));
  // The head rests for one more frame, so the follower has read the final trail whichever of the
  // two updates first.
  Frames(1);
  EXPECT_TRUE(Near(follower->transform().position(), trail->points[4].position));

  trail->distanceBetweenPoints = 0.f;
  // Stepping towards the head by a spacing of 0 would never get there, so a loop without a guard
  // would hang in the next frame.
  head->transform().SetPosition({0, 0, 1000.f});
  Frames(1);
  EXPECT_EQ(trail->points.size(), 5u) << "a spacing of 0 records one pose and ends";
}

TEST_F(BranchPaths, TheEventPrisonEndsOnceOnTheOtherSidesHitOrADamageWhileHolding) {
  struct Case {
    const char* what;
    bool trap;
    void (GameEvents::*raise)(int);
    int layer;
    bool ends;
  };
  const Case cases[] = {
      {"a prison hit on its own side", false, &GameEvents::PlayerPrisonHit, kHost, false},
      {"a prison hit on the other side", false, &GameEvents::PlayerPrisonHit, kGuest, true},
      {"damage while empty", false, &GameEvents::PlayerDamaged, kGuest, false},
      {"damage to its owner while holding", true, &GameEvents::PlayerDamaged, kHost, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* prison = Attack("Prison", kHost);
    auto* p = prison->AddComponent<BranchPrison>();
    p->explotion = std::make_shared<const engine::Template>(
        "Test/Boom", nlohmann::json{{"name", "Boom"}, {"components", nlohmann::json::array()}}, "Boom");
    Wake(prison);
    Frames(1);
    // The guest being trapped is what puts this host prison into its holding state; the third row
    // raises damage without it and the prison stays.
    if (c.trap) GameEvents::i->PlayerPrisonTrap(kGuest);
    (GameEvents::i.get()->*c.raise)(c.layer);
    (GameEvents::i.get()->*c.raise)(c.layer);  // one hit can raise twice
    // The event was raised twice, so a count of 1 also shows that an ended prison does not explode
    // again.
    EXPECT_EQ(Count("Boom(Clone)"), c.ends ? 1 : 0);
    Frames(20);
    EXPECT_EQ(Count("Prison"), 1) << "half a second to go";
    // The two waits lie on either side of the half second: 20 frames leave the prison standing and
    // 30 see it gone. A change of the fixture's frame time must keep that true.
    Frames(10);
    EXPECT_EQ(Count("Prison"), c.ends ? 0 : 1);
    // A prison that should survive is still here and would answer the next row's events and be
    // counted with its prison, so the row clears up by name.
    if (Find("Prison")) runtime.DestroyImmediately(Find("Prison"));
    if (Find("Boom(Clone)")) runtime.DestroyImmediately(Find("Boom(Clone)"));
  }
}

TEST_F(BranchPaths, TheDrillStopsSpinningAndAdvancingAfterItsTime) {
  engine::Object* drill = Attack("Drill", kHost);
  auto* spin = drill->AddComponent<RotateSelf>();
  auto* move = drill->AddComponent<SimpleMove>();
  move->speed = 5.f;
  move->dir = {0, 0, 1};
  auto* d = drill->AddComponent<BranchDrill>();
  d->rotateSelf = spin;
  d->simpleMove = move;
  d->stopTime = 0.4f;
  Wake(drill);
  Frames(25);
  EXPECT_FALSE(spin->enabled());
  EXPECT_FALSE(move->enabled());
  // Advancing at 5 for 0.4 s gives 2.0. The tolerance of 0.15 is 0.03 s of travel, room for the
  // frame in which the stop takes effect.
  EXPECT_NEAR(drill->transform().position().z, 2.f, 0.15f);
}

// The leaf fighter's prison as the battle makes it: from its template, on no side's layer, at the
// fighter that casts it; both fighters carry the leaf machine and the prison's owner controller.
class LeafPrison : public MoverFixture {
 protected:
  void SetUp() override {
    MoverFixture::SetUp();
    Fighters({0, 0, 0}, {0, 0, 30.f}, "Leaf", "Leaf");
    for (engine::Object* f : {host.get(), guest.get()}) {
      auto* anim = f->AddComponent<engine::StateMachine>();
      std::string error;
      anim->asset = engine::StateMachineAsset::Load("Fighter/Leaf", error);
      // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
      // state machines without checking them again.
      ASSERT_TRUE(anim->asset) << error;
      f->AddComponent<BranchPrisonCharController>()->crushAttack = Template("VantorPrefabs/LeafCrush");
    }
    guest->AddComponent<DamageOnCollision>();
    Frames(1);
  }
  // A prison cast by `caster` (from its own place, as the branch spawner makes it).
  branchPrisonController* Cast(engine::Object* caster) {
    engine::Object* o = FromTemplate("VantorPrefabs/LeafDown", caster->transform().position());
    return o ? o->GetComponent<branchPrisonController>() : nullptr;
  }
  static std::string State(engine::Object* f) {
    return f->GetComponent<engine::StateMachine>()->GetCurrentStateInfo(0).name;
  }
};

TEST_F(LeafPrison, APrisonTakesItsCastersSideAndTheCastersControllerKnowsIt) {
  for (engine::Object* caster : {host.get(), guest.get()}) {
    SCOPED_TRACE(caster->name);
    branchPrisonController* prison = Cast(caster);
    ASSERT_NE(prison, nullptr);
    // Checked before a frame runs: the layer is already set when the template has been
    // instantiated, while the owner links are read after a frame.
    EXPECT_EQ(prison->object().layer, caster->layer) << "not the template's layer";
    Frames(1);
    EXPECT_EQ(prison->owner.get(), caster);
    EXPECT_EQ(caster->GetComponent<BranchPrisonCharController>()->actualPrisonAtk.get(), prison);
    runtime.DestroyImmediately(&prison->object());
  }
}

TEST_F(LeafPrison, ACatchPlaysTheOwnersExplosionUnlessWeakAndTheCrushReplacesThePrison) {
  branchPrisonController* prison = Cast(host.get());
  ASSERT_NE(prison, nullptr);
  Frames(1);
  host->GetComponent<engine::StateMachine>()->SetBool("Weak", true);
  prison->TrapEnemy();
  Frames(1);
  EXPECT_TRUE(prison->enemyTrapped);
  EXPECT_NE(State(host.get()), "PrisonExplosion") << "a weak owner does not crush";
  host->GetComponent<engine::StateMachine>()->SetBool("Weak", false);
  prison->TrapEnemy();
  Frames(1);
  EXPECT_EQ(State(host.get()), "PrisonExplosion");

  // The state's events: the branches pull back, then the crush takes the prison's place.
  const engine::Ref<engine::Object> cage = &prison->object();
  Frames(40);
  EXPECT_EQ(Count("LeafCrush(Clone)"), 1);
  engine::Object* crush = Find("LeafCrush(Clone)");
  ASSERT_NE(crush, nullptr);
  EXPECT_EQ(crush->layer, kHost);
  // An object marked for destruction counts as gone too, so the check does not depend on where in
  // the frame the removal is carried out.
  EXPECT_FALSE(cage && cage->alive() && !cage->destroyPending()) << "the crush removes the prison";
}

TEST_F(LeafPrison, TheEnemysNextDamageEndsTheHoldingPrisonButNotTheCatchingHit) {
  branchPrisonController* prison = Cast(host.get());
  ASSERT_NE(prison, nullptr);
  Frames(1);
  const engine::Ref<engine::Object> cage = &prison->object();
  auto* meter = guest->GetComponent<DamageOnCollision>();
  meter->onDamageRecived.Invoke();
  Frames(1);
  EXPECT_TRUE(cage && cage->alive()) << "no listener before the prison touches";

  prison->AddListernerOnEnemyDamage();
  prison->AddListernerOnEnemyDamage();  // every touch asks again: one listener
  // The trapped fighter's state decides: in PrisonFree a damage belongs to the catch and the
  // prison stays, whereas in hit1 the same call ends it.
  guest->GetComponent<engine::StateMachine>()->Play("PrisonFree");
  Frames(1);
  meter->onDamageRecived.Invoke();
  Frames(1);
  EXPECT_TRUE(cage && cage->alive()) << "the catching hit frees, it does not end the prison";

  guest->GetComponent<engine::StateMachine>()->Play("hit1");
  Frames(1);
  meter->onDamageRecived.Invoke();
  Frames(1);
  EXPECT_FALSE(cage && cage->alive());
  // The listener was asked for twice, so a second explosion here would mean that it was added
  // twice.
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 1);
}

TEST_F(LeafPrison, AnUntouchedPrisonEndsOnItsClockWithoutAnExplosion) {
  branchPrisonController* prison = Cast(host.get());
  ASSERT_NE(prison, nullptr);
  const engine::Ref<engine::Object> cage = &prison->object();
  const float time = prison->destroyByTime;
  // The lifetime is read from the prison, so a changed template needs no change here. The wait
  // stops 5 frames early and the next 10 frames go 5 past the end.
  Frames(static_cast<int>(time / kStep) - 5);
  EXPECT_TRUE(cage && cage->alive());
  Frames(10);
  EXPECT_FALSE(cage && cage->alive());
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0);
}

}  // namespace
}  // namespace vantor::testing
