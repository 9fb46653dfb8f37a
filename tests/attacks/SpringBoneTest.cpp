// Spring bones and bone rigs on small bone chains: the tip's push, drag and length, the sphere
// colliders in order, the groups' parameters, a paused frame, and the rigs' sway, trail, tilt and
// lean.
#include <gtest/gtest.h>

#include "attacks/BonePhysics.h"
#include "attacks/RotateByMove.h"
#include "attacks/SimpleSpringBone.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "attacks/MoverFixture.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// The tests build a bone with Bone, add a spring component, set its fields and only then call
// Wake, so the component becomes active with the values under test already in place.
class SpringBones : public MoverFixture {
 protected:
  // A bone at `at` with one child 1 along `child`; inactive until woken.
  engine::Object* Bone(Vector3 at, Vector3 child = {0, 1, 0}) {
    engine::Object* bone = runtime.CreateObject("Bone");
    bone->SetActive(false);
    bone->transform().SetPosition(at);
    // The tip's local offset sets its distance from the bone: 1 by default. TipOf reads child 0,
    // so the tip has to stay the bone's first child.
    runtime.CreateObject("Tip", &bone->transform())->transform().SetLocalPosition(child);
    return bone;
  }
  Vector3 TipOf(engine::Object* bone) { return bone->transform().GetChild(0)->position(); }
  // Unlike the bones, a sphere is active as soon as it is created, so it is already in the scene
  // when the bone that uses it wakes.
  engine::SphereCollider* Sphere(Vector3 at, float radius) {
    auto* s = runtime.CreateObject("Sphere")->AddComponent<engine::SphereCollider>();
    s->transform().SetPosition(at);
    s->radius = radius;
    return s;
  }
};

// The bone starts level, with its tip at (1, 0, 0), and needs a quarter turn to hang at (0, -1,
// 0). The 200 frames let the swing die down; the 0.05 tolerance covers what is left of it.
TEST_F(SpringBones, ATipSinksHeldAtItsLengthAndTheBoneAimsAtIt) {
  engine::Object* bone = Bone({0, 0, 0}, {1, 0, 0});  // the bone points along +x
  auto* spring = bone->AddComponent<SSpringBone>();
  spring->boneAxis = {1, 0, 0};
  spring->stiff = 5.f;
  Wake(bone);
  Frames(200);
  EXPECT_TRUE(Near(TipOf(bone), {0, -1, 0}, 0.05f)) << "it hangs straight down at its length";
  // The length comes from the child's offset (1, 0, 0). It does not depend on how far the swing
  // has settled, hence the much tighter tolerance.
  EXPECT_NEAR(spring->springLength, 1.f, 1e-5f);
}

TEST_F(SpringBones, TheSimpleBonePushesAlongItsAxisAndDragsBackWithoutInertia) {
  engine::Object* bone = Bone({0, 0, 0}, {1, 0, 0});
  auto* spring = bone->AddComponent<SimpleSpringBone>();
  spring->gravity = -1.f;  // pushed along +y (gravity squared), aimed along -y
  spring->stiff = 0.1f;
  Wake(bone);
  Frames(2);
  EXPECT_GT(spring->currTipPos.y, 0.f) << "the push grows with gravity squared, along the bone's +y";
  // The bone stands at the origin, so the tip's position is also its direction from the bone. The
  // aim check below relies on that when it normalizes currTipPos.
  EXPECT_NEAR((spring->currTipPos - bone->transform().position()).magnitude(), 1.f, 1e-4f);
  // The aim uses (0, gravity, 0): the bone's -y axis points at the tip.
  EXPECT_TRUE(Near(bone->transform().rotation() * Vector3(0, -1, 0), spring->currTipPos.normalized(), 1e-3f));
}

// The resting tip (0, 1, 0) lies about 0.22 from both sphere centres, less than the 0.3 + 0.1 of
// the radii, so both push. The first pushes mainly along -z and the second along -x, which makes
// the order visible in x.
TEST_F(SpringBones, OverlappingSpheresPushTheTipOutInOrderTheLastWinning) {
  engine::Object* bone = Bone({0, 0, 0});
  auto* spring = bone->AddComponent<SSpringBone>();
  // With no stiffness, the pull along the bone's axis cannot hide the colliders' effect.
  spring->stiff = 0.f;
  spring->radius = 0.1f;
  spring->colliders = {Sphere({0, 1.2f, 0.1f}, 0.3f), Sphere({0.1f, 1.2f, 0}, 0.3f)};
  Wake(bone);
  Frames(2);
  const Vector3 tip = spring->currTipPos;
  // Pushing the tip out of a sphere must not stretch the bone: the length is still 1 afterwards.
  EXPECT_NEAR(tip.magnitude(), 1.f, 1e-4f);
  EXPECT_LT(tip.x, -0.05f) << "the last sphere's push (away from it along -x) wins";
}

TEST_F(SpringBones, GroupsHandOutParametersAndCollidersAndAPauseKeepsThePose) {
  engine::Object* a = Bone({0, 0, 0}, {1, 0, 0});
  engine::Object* b = Bone({3, 0, 0}, {1, 0, 0});
  auto* sa = a->AddComponent<SSpringBone>();
  auto* sb = b->AddComponent<SSpringBone>();
  sa->boneAxis = sb->boneAxis = {1, 0, 0};
  engine::Object* rig = runtime.CreateObject("Rig");
  // The rig stays inactive while its groups are filled, so they hand out complete lists when it
  // wakes.
  rig->SetActive(false);
  auto* group = rig->AddComponent<SBoneGroup>();
  group->stiff = 3.f;
  group->drag = 0.5f;
  group->bones = {sa, sb};
  auto* colliderGroup = rig->AddComponent<SColliderGroup>();
  // Colliders reach a bone in two steps: the collider group names bone groups, and those name the
  // bones. That is why sb ends up with one collider without being listed here.
  colliderGroup->boneGroups = {group};
  // The sphere is far from both bones, so it proves the handing over without changing any pose.
  colliderGroup->colliders = {Sphere({9, 9, 9}, 1.f)};
  auto* empty = rig->AddComponent<SpringBoneGroup>();  // no bones: nothing happens
  (void)empty;
  Wake(a);
  Wake(b);
  Wake(rig);
  Frames(2);
  EXPECT_EQ(sb->stiff, 3.f);
  EXPECT_EQ(sa->drag, 0.5f);
  EXPECT_EQ(sb->colliders.size(), 1u);
  const Quaternion before = a->transform().rotation();
  const Vector3 tip = sa->currTipPos;
  engine::Time::SetTimeScale(0.f);
  Frames(3);
  // The time scale is global, so it is put back at once; otherwise later frames and tests would
  // run paused.
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(sa->currTipPos, tip) << "a paused frame skips the step";
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a->transform().rotation(), before)), 1.f, 1e-6f);
  EXPECT_TRUE(Finite(sa->currTipPos));
}

// Reuses the bone helpers under a separate suite name.
class BoneRigs : public SpringBones {};

TEST_F(BoneRigs, ASwayingBoneFollowsItsTargetsSideAndRestsWhenItStands) {
  engine::Object* target = runtime.CreateObject("Runner");
  engine::Object* bone = Bone({0, 0, 0});
  auto* sway = bone->AddComponent<BonePhysics>();
  sway->target = target;
  sway->maxHorizontalMove = 20.f;  // the bone's right axis stays on the running side
  Wake(bone);
  Frames(1);
  // The target moves before each frame, so every frame of the loop sees a step of 0.1 along +x.
  for (int k = 0; k < 20; ++k) {
    target->transform().SetPosition(target->transform().position() + Vector3(0.1f, 0, 0));
    Frames(1);
  }
  EXPECT_TRUE(sway->running);
  EXPECT_NEAR(sway->horizontal, 1.f, 1e-4f) << "full sway toward the running side";
  // The angle is the sway times the limit: 1 x 20 = 20 degrees.
  EXPECT_NEAR(sway->horizontalAngle, 20.f, 1e-3f);
  Frames(30);
  EXPECT_FALSE(sway->running);
  EXPECT_NEAR(sway->horizontal, 0.f, 0.1f) << "a still target: back to rest, and it stays there";
  EXPECT_TRUE(sway->iddle);
}

TEST_F(BoneRigs, ATrailingBoneSagsTowardBelowItself) {
  engine::Object* bone = Bone({0, 0, 0}, {1, 0, 0});
  auto* trail = bone->AddComponent<RotBone>();
  trail->speed = 0.2f;
  Wake(bone);
  Frames(80);
  EXPECT_TRUE(Near(TipOf(bone), {0, -1, 0}, 0.05f));
}

TEST_F(BoneRigs, APartChainTakesItsParentsTargetAtHalfSpeedAndNeverPitchesBelowRest) {
  engine::Object* target = runtime.CreateObject("Runner");
  engine::Object* top = runtime.CreateObject("Top");
  top->SetActive(false);
  auto* upper = top->AddComponent<RotPart>();
  // The top part keeps the values set here. The lower part leaves this field at its default and so
  // takes its target and speed from the parent: 4 / 2 = 2.
  upper->setValueByParent = false;
  upper->target = target;
  upper->speed = 4.f;
  upper->limitAngle = 30.f;
  // As a child of the inactive top, the lower part wakes together with it.
  engine::Object* lower = runtime.CreateObject("Lower", &top->transform());
  auto* part = lower->AddComponent<RotPart>();
  Wake(top);
  Frames(1);
  EXPECT_EQ(part->speed, 2.f) << "half the parent's speed";
  EXPECT_EQ(part->target.get(), target);
  for (int k = 0; k < 40; ++k) {
    target->transform().SetPosition(target->transform().position() + Vector3(0, 0, -0.2f));  // backward
    Frames(1);
  }
  // DeltaAngle turns the Euler angle into a signed one. Read raw, a pitch of -1 would come back as
  // 359 and pass the check.
  EXPECT_GE(engine::Mathf::DeltaAngle(0.f, top->transform().localEulerAngles().x), -1e-3f) << "no pitch below rest";
  for (int k = 0; k < 40; ++k) {
    target->transform().SetPosition(target->transform().position() + Vector3(0.2f, 0, 0));  // sideways
    Frames(1);
  }
  EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(0.f, top->transform().localEulerAngles().z)), 5.f) << "a sideways tilt";

  engine::Object* orphan = runtime.CreateObject("Orphan");
  auto* lonely = orphan->AddComponent<RotPart>();
  // No frame runs between adding the component and this check, so the part has to switch itself
  // off while it is being added.
  EXPECT_FALSE(lonely->enabled()) << "no parent part: it stays off";
}

TEST_F(BoneRigs, LeaningIntoMovementIsLimitedWhenAlmostStillAndASameMinMaxStaysFinite) {
  engine::Object* bone = Bone({0, 0, 0});
  auto* lean = bone->AddComponent<RotateByMovement>();
  Wake(bone);
  Frames(60);
  EXPECT_NEAR(lean->angleLimit, 45.f / 2.5f, 1e-4f);
  EXPECT_NEAR(lean->speed, 25.f, 1e-3f) << "toward 125 / (2 x 2.5) degrees a second";
  // Equal bounds leave a range of zero, and scaling by that range would divide by zero and give a
  // mag that is not finite.
  lean->min = lean->max = 0.01f;
  Frames(2);
  EXPECT_TRUE(std::isfinite(lean->mag));

  engine::Object* body = Bone({0, 0, 0});
  auto* move = body->AddComponent<RotateByMove>();
  move->x_fix = 0.f;
  move->z_fix = 0.f;
  Wake(body);
  Frames(3);
  EXPECT_NEAR(move->targetMag, 10.f * kStep, 1e-4f) << "a still object turns at minSpeed x frame time";
  for (int k = 0; k < 30; ++k) {
    body->transform().SetPosition(body->transform().position() + Vector3(0, 0, 0.1f));
    Frames(1);
  }
  // Leaning forward is a negative pitch here; the signed difference reads 350 degrees as -10.
  EXPECT_LT(engine::Mathf::DeltaAngle(0.f, body->transform().eulerAngles().x), -5.f) << "leaning into its run";
}

}  // namespace
}  // namespace vantor::testing
