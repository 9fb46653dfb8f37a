// The fighter's drift (decay, the forward limit near the opponent, the backward pull of a side
// step, fighters on the same spot), its facing, its hurt box and the state hooks that clear its
// flags, and the walk blend taken from how it moved.
#include <gtest/gtest.h>

#include <cmath>

#include "core/AnimationMovement.h"
#include "core/CharacterMovementAnimation.h"
#include "core/ColliderController.h"
#include "core/FighterFixture.h"
#include "core/FighterStateHooks.h"
#include "core/LookAt.h"
#include "engine/anim/StateMachineAsset.h"

namespace vantor {
namespace {

// Puts movement components into a known state, drives them and compares the outcome with worked
// values. Tests of the drift arithmetic call AnimationMovement by hand with no frame in between,
// so nothing else moves the fighter. Tests of state hooks play a state and step a frame before
// reading flags. Place supplies the host and guest for rules that depend on distance, while the
// facing test uses the battle's own fighters and leaves host and guest null.
class FighterMovement : public testing::FighterFixture {
 protected:
  // A host and a guest fighter `distance` apart along z, facing +z.
  void Place(float distance) {
    // Spawning happens on the first call; later calls just move the pair, so a test can vary the
    // distance. Spawn steps a frame, hence the positions are set again afterwards. Drift speeds
    // are not reset here.
    if (!host) host = Spawn("Sora", {0.f, 0.f, 0.f}, true);
    if (!guest) guest = Spawn("Amon", {0.f, 0.f, distance}, false);
    host->transform().SetPositionAndRotation({0.f, 0.f, 0.f}, engine::Quaternion::identity());
    guest->transform().SetPosition({0.f, 0.f, distance});
  }
  // Dereferences host, so Place must have run first.
  AnimationMovement& Drift() { return *host->GetComponent<AnimationMovement>(); }
  engine::Object* host = nullptr;
  engine::Object* guest = nullptr;
};

TEST_F(FighterMovement, DriftDecaysToZeroWithoutCrossingIt) {
  struct Case {
    float horizontal, vertical;
    engine::Vector3 travel;  // in the fighter's local axes (right, up, forward)
  };
  // 100 steps of a drift losing 1 % of its start value per step cover 49.5 % of 100 x the start.
  const std::vector<Case> cases = {
      {0.5f, 0.f, {24.75f, 0.f, 0.f}},
      {-0.6f, 0.f, {-29.7f, 0.f, 0.f}},
      {0.f, 0.4f, {0.f, 0.f, 19.8f}},
  };
  // Far enough that the forward limit stays out of play: the longest drift towards the guest, 29.7
  // to the left (world +z here), still ends about 10 short of it.
  Place(40.f);
  // Turned a quarter to the right: local right is world -z, local forward world +x.
  host->transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + ", " + std::to_string(c.vertical));
    const engine::Vector3 start = host->transform().position();
    AnimationMovement& m = Drift();
    // The speeds are written directly because goHorizontal would add a backward pull and mix the
    // two axes.
    m.horizontal = c.horizontal;
    m.vertical = c.vertical;
    m.moving = true;
    int steps = 0;
    // The step limit turns a drift that never ends into a failure instead of a hang.
    while (m.moving && steps < 1000) {
      m.Drift();
      ++steps;
      // The product turns negative once the speed has the opposite sign to its start. For the axis
      // that starts at 0 it is 0 throughout.
      EXPECT_GE(m.horizontal * c.horizontal, 0.f) << "crossed 0 at step " << steps;
      EXPECT_GE(m.vertical * c.vertical, 0.f) << "crossed 0 at step " << steps;
    }
    EXPECT_NEAR(steps, 100, 1);
    // Exact equality: the last step must land on 0, not leave a rounding remainder that keeps the
    // fighter creeping.
    EXPECT_EQ(m.horizontal, 0.f);
    EXPECT_EQ(m.vertical, 0.f);
    const engine::Vector3 travel = host->transform().InverseTransformDirection(host->transform().position() - start);
    // The tolerance also pins the order inside a step. Reducing the speed before moving gives 0.5
    // x 49.5 = 24.75; moving first would give 0.5 x 50.5 = 25.25, which is outside 0.3.
    EXPECT_NEAR(travel.x, c.travel.x, 0.3f);
    EXPECT_NEAR(travel.z, c.travel.z, 0.3f);
    host->transform().SetPosition({0.f, 0.f, 0.f});
  }
}

TEST_F(FighterMovement, NoForwardDriftIntoACloseOpponent) {
  Place(1.5f);
  AnimationMovement& m = Drift();
  // At 1.5 apart a forward speed is dropped before it moves the fighter. With no side speed left
  // either, the drift ends at once.
  m.goVertical(0.3f);
  m.Drift();
  EXPECT_EQ(m.vertical, 0.f);
  EXPECT_FALSE(m.moving);
  EXPECT_EQ(host->transform().position().z, 0.f);

  // The limit is one-sided: at the same distance, backing away still works. Position and speed
  // both read -0.296 after one step, so the step moves by the already reduced speed.
  m.goVertical(-0.3f);
  m.Drift();
  EXPECT_TRUE(m.moving);
  EXPECT_FLOAT_EQ(m.vertical, -0.296f);
  EXPECT_FLOAT_EQ(host->transform().position().z, -0.296f);
}

TEST_F(FighterMovement, ASideStepPullsBackByTheDistanceAndStaysFiniteOnTheSameSpot) {
  struct Case {
    float distance, speed, vertical;
  };
  // The pull is the side speed's magnitude divided by the distance, at most 0.15, and negative. So
  // 0.3 / 10 gives -0.03, while 0.3 / 1 = 0.3 is cut to -0.15. At distance 0 the division gives
  // infinity, or NaN for 0 / 0, so those two rows need their own handling.
  const std::vector<Case> cases = {
      {1.f, 0.3f, -0.15f},   // capped
      {10.f, 0.3f, -0.03f},
      {10.f, -0.3f, -0.03f},  // always backward, whichever side
      {0.f, 0.3f, -0.15f},   // the same spot: the cap, not an infinite pull
      {0.f, 0.f, 0.f},       // the same spot without a side step: no pull, not NaN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " apart, speed " + std::to_string(c.speed));
    Place(c.distance);
    AnimationMovement& m = Drift();
    m.goHorizontal(c.speed);
    EXPECT_TRUE(m.moving);
    EXPECT_FLOAT_EQ(m.horizontal, c.speed);
    EXPECT_FLOAT_EQ(m.vertical, c.vertical);
    // Runs the drift out, which also leaves the component at rest for the next case. A NaN speed
    // would spread into the position and stay there, hence the check for finite values.
    for (int step = 0; step < 200 && m.moving; ++step) m.Drift();
    const engine::Vector3 p = host->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_FALSE(m.moving);
  }
  // NaN fails every ordinary comparison, so a plain range check can let it through. It and a
  // negative distance both get the full pull.
  EXPECT_EQ(AnimationMovement::BackDriftFor(0.5f, std::nanf("")), -AnimationMovement::kMaxBackDrift);
  EXPECT_EQ(AnimationMovement::BackDriftFor(0.5f, -3.f), -AnimationMovement::kMaxBackDrift);
}

TEST_F(FighterMovement, TheSecondaryEventsIgnoreASpeedOfZero) {
  Place(10.f);
  AnimationMovement& m = Drift();
  // The diagonal's pull does not depend on distance: 10 apart, a side step of 0.2 would pull by
  // 0.02, yet this gives -0.15.
  m.goDiagonal(0.2f);
  EXPECT_FLOAT_EQ(m.vertical, -0.15f);
  // stopGo clears moving but keeps both speeds, so the checks below can tell an ignored 0 from one
  // that was written.
  m.stopGo();
  m.goHorizontal2(0.f);
  m.goVertical2(0.f);
  EXPECT_FALSE(m.moving);
  EXPECT_FLOAT_EQ(m.horizontal, 0.2f);
  EXPECT_FLOAT_EQ(m.vertical, -0.15f);
  m.goVertical2(0.25f);
  EXPECT_TRUE(m.moving);
  EXPECT_FLOAT_EQ(m.horizontal, 0.2f);
  EXPECT_FLOAT_EQ(m.vertical, 0.25f);
}

TEST_F(FighterMovement, FightersFaceEachOtherExceptWhileFrozen) {
  StartBattle();
  StepFrames(2);
  EXPECT_EQ(Main()->GetComponent<LookAt>()->target.get(), Opponent());
  EXPECT_EQ(Opponent()->GetComponent<LookAt>()->target.get(), Main());
  // Dot product of the forward axis and the level direction to the other fighter: 1 means straight
  // at it. Height is left out, as facing is a turn about the vertical.
  auto facing = [](engine::Object* from, engine::Object* to) {
    engine::Vector3 d = to->transform().position() - from->transform().position();
    d.y = 0.f;
    return engine::Vector3::Dot(from->transform().forward(), d.normalized());
  };
  EXPECT_NEAR(facing(Main(), Opponent()), 1.f, 1e-3f);

  // The opponent moves well off the old line while the state is Freeze, so a facing that still
  // followed would change the rotation.
  Anim(Main()).Play("Freeze");
  const engine::Quaternion frozen = Main()->transform().rotation();
  Opponent()->transform().SetPosition({8.f, 0.f, -4.f});
  StepFrames(3);
  EXPECT_EQ(Main()->transform().rotation(), frozen);
  Anim(Main()).Play("Movement");
  StepFrames(2);
  EXPECT_NEAR(facing(Main(), Opponent()), 1.f, 1e-3f);

  // An opponent on the very same spot gives no direction to face: the facing stays.
  const engine::Quaternion before = Main()->transform().rotation();
  Opponent()->transform().SetPosition(Main()->transform().position());
  // Called directly, so no frame can move the fighters apart between placing them and the check.
  Main()->GetComponent<LookAt>()->OnAfterFrame();
  EXPECT_EQ(Main()->transform().rotation(), before);
}

TEST_F(FighterMovement, LyingStatesShrinkTheHurtBoxAndGettingUpRestoresIt) {
  Place(10.f);
  auto* box = host->GetComponent<engine::BoxVolume>();
  auto* collider = host->GetComponent<ColliderController>();
  Anim(host).Play("Fall 3");
  StepFrames(1);
  EXPECT_TRUE(collider->smallCollider);
  // Lying, the box spans y -0.05 to 1.05; standing, 0 to 2.
  EXPECT_EQ(box->center, engine::Vector3(0.f, 0.5f, 0.f));
  EXPECT_EQ(box->size, engine::Vector3(1.f, 1.1f, 1.f));
  // Nothing here restores the box by hand: the fighter gets up through its own states, and the box
  // must be full size on reaching Movement.
  ASSERT_TRUE(StepUntil([&] { return State(host) == "Movement"; }, 4.f));
  EXPECT_FALSE(collider->smallCollider);
  EXPECT_EQ(box->center, engine::Vector3(0.f, 1.f, 0.f));
  EXPECT_EQ(box->size, engine::Vector3(1.f, 2.f, 1.f));
}

// Hooks with their flags, on states of a small machine played one after the other.
TEST_F(FighterMovement, StateHooksClearWhatTheirFlagsDoNotKeep) {
  nlohmann::json root = nlohmann::json::parse(R"({
    "parameters": [ { "name": "Stunned", "type": "bool" }, { "name": "Weak", "type": "bool" },
                    { "name": "Blocking", "type": "bool" }, { "name": "Block", "type": "trigger" } ],
    "layers": [ { "states": [
      { "name": "Idle", "length": 1, "loop": true },
      { "name": "Default", "length": 1, "hooks": [ { "type": "Recover" } ] },
      { "name": "All", "length": 1, "hooks": [ { "type": "Recover", "fields": { "keepStunned": false } } ] },
      { "name": "KeepAll", "length": 1, "hooks": [ { "type": "Recover", "fields":
          { "keepStunned": true, "keepWeak": true, "keepBlocking": true, "keepColliderSmall": true } } ] },
      { "name": "Reduce", "length": 1, "hooks": [ { "type": "RecoverReduceCollider", "fields": { "reduce": true } } ] },
      { "name": "Restore", "length": 1, "hooks": [ { "type": "RecoverReduceCollider" } ] },
      { "name": "Stun", "length": 1, "hooks": [ { "type": "Stunned" } ] }
    ] } ] })");
  std::string error;
  auto asset = engine::StateMachineAsset::Parse(root, "hooks.json", "HookTest", error);
  ASSERT_NE(asset, nullptr) << error;
  engine::Object* o = runtime.CreateObject("Fighter");
  o->AddComponent<engine::BoxVolume>();
  auto* collider = o->AddComponent<ColliderController>();
  auto* anim = o->AddComponent<engine::StateMachine>();
  anim->asset = asset;
  StepFrames(1);

  struct Case {
    const char* state;
    bool stunned, weak, blocking, blockTrigger, small;  // after entering with all of them set
  };
  // Recover without fields keeps Stunned and clears the rest; keepStunned false clears that too.
  // RecoverReduceCollider with reduce set shrinks the box and clears nothing, and without it
  // restores the box and clears Weak.
  const std::vector<Case> cases = {
      {"Default", true, false, false, false, false},
      {"All", false, false, false, false, false},
      {"KeepAll", true, true, true, true, true},
      {"Reduce", true, true, true, true, true},
      {"Restore", true, false, true, true, false},
      {"Stun", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Stun starts with the flag off, and Reduce below with the full box, so their expected values
    // can come only from the hook.
    anim->SetBool("Stunned", c.state != std::string("Stun"));
    anim->SetBool("Weak", true);
    anim->SetBool("Blocking", true);
    anim->SetTrigger("Block");
    if (c.state == std::string("Reduce"))
      collider->recoverCollider();
    else
      collider->reduceCollider();
    anim->Play(c.state);
    StepFrames(1);
    EXPECT_EQ(anim->GetBool("Stunned"), c.stunned);
    EXPECT_EQ(anim->GetBool("Weak"), c.weak);
    EXPECT_EQ(anim->GetBool("Blocking"), c.blocking);
    // No transition in this machine uses the trigger, so it stays set unless a hook resets it.
    EXPECT_EQ(anim->GetBool("Block"), c.blockTrigger);
    EXPECT_EQ(collider->smallCollider, c.small);
  }
}

TEST_F(FighterMovement, StopGoEndsTheDriftOnlyOnTheWayIntoAHit) {
  nlohmann::json root = nlohmann::json::parse(R"({
    "layers": [ { "states": [
      { "name": "Idle", "length": 1, "loop": true },
      { "name": "hit1", "length": 1, "hooks": [ { "type": "StopGo" } ] },
      { "name": "Lunge", "length": 1, "hooks": [ { "type": "StopGo" } ] },
      { "name": "Slide", "length": 1, "hooks": [ { "type": "SlowSpeed" } ], "transitions": [ { "to": "Idle", "exitTime": 1 } ] }
    ] } ] })");
  std::string error;
  auto asset = engine::StateMachineAsset::Parse(root, "stopgo.json", "StopGoTest", error);
  ASSERT_NE(asset, nullptr) << error;
  engine::Object* o = runtime.CreateObject("Fighter");
  auto* drift = o->AddComponent<AnimationMovement>();
  auto* anim = o->AddComponent<engine::StateMachine>();
  anim->asset = asset;
  StepFrames(1);

  // Lunge and hit1 carry the same hook and differ in name alone, so the outcome depends on which
  // state is entered.
  drift->goHorizontal2(0.3f);
  anim->Play("Lunge");
  StepFrames(1);
  EXPECT_TRUE(drift->moving);
  anim->Play("hit1");
  StepFrames(1);
  EXPECT_FALSE(drift->moving);

  // Leaving a SlowSpeed state starts a small side slide.
  anim->Play("Slide");
  // StepUntil stops on the first frame that shows Idle, before further drift steps can wear down
  // the 0.1 read below.
  ASSERT_TRUE(StepUntil([&] { return anim->GetCurrentStateInfo(0).IsName("Idle"); }, 2.f));
  EXPECT_TRUE(drift->moving);
  EXPECT_FLOAT_EQ(drift->horizontal, 0.1f);
}

TEST_F(FighterMovement, TheWalkBlendFollowsHowTheFighterMoved) {
  struct Case {
    const char* what;
    engine::Vector3 localStep;  // per frame
    float sHorizontal, sVertical;
  };
  const std::vector<Case> cases = {
      {"standing still", {0.f, 0.f, 0.f}, 0.f, 0.f},
      {"to its right", {0.1f, 0.f, 0.f}, 1.f, 0.f},
      {"backward", {0.f, 0.f, -0.1f}, 0.f, -1.f},
  };
  engine::Object* o = runtime.CreateObject("Walker");
  auto* anim = o->AddComponent<engine::StateMachine>();
  std::string error;
  // The blend's result is read back from this machine's SHorizontal and SVertical parameters.
  anim->asset = engine::StateMachineAsset::Load("Fighter/Air", error);
  ASSERT_NE(anim->asset, nullptr) << error;
  auto* blend = o->AddComponent<CharacterMovementAnimation>();
  o->transform().SetRotation(engine::Quaternion::Euler(0.f, 45.f, 0.f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting off target on both axes makes even the standing case prove that the values settle,
    // and stops one case from inheriting the last one's result.
    blend->smoothedHorizontal = 0.6f;
    blend->smoothedVertical = -0.6f;
    for (int frame = 0; frame < 120; ++frame) {
      // The step is local and the walker is turned 45 degrees, so a step to its right is about
      // (0.07, 0, -0.07) in the world. A blend measured on world axes would show both values off
      // 0.
      o->transform().SetPosition(o->transform().position() + o->transform().TransformDirection(c.localStep));
      runtime.Step(kFrame);
    }
    EXPECT_NEAR(anim->GetFloat("SHorizontal"), c.sHorizontal, 0.01f);
    EXPECT_NEAR(anim->GetFloat("SVertical"), c.sVertical, 0.01f);
  }
}

}  // namespace
}  // namespace vantor
