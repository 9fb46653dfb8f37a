// Which contacts the damage meter takes as hits: the acceptance rules on the fighter's state and
// the attack, and the hurt box itself under real physics contacts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "attacks/ColliderBehaviours.h"
#include "attacks/ShadowHand.h"
#include "core/ColliderController.h"
#include "core/DamageFixture.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor::testing {
namespace {

// Hands attacks to the damage meter and checks whether they raise Damage and fire onDamageRecived.
// The table of cases brings a fighter into a state through its arrange function and then calls
// ReceiveHit directly, which tests the acceptance rules without physics. The HurtBox tests add
// trigger balls that have to reach the meter through real contacts, and they also cover an attack
// without a Description and a fighter that holds a shadow grab.
struct AcceptanceCase {
  const char* name;
  const char* fighter;
  std::function<void(engine::Object& fighter, engine::StateMachine& anim)> arrange;
  const char* tag;
  bool accepted;
};

// googletest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const AcceptanceCase& c) { return os << c.name; }

// Leaves the machine between two states: one frame is about 0.017 s of the 0.05 s fade, so the old
// state is still current and the new one is only the next.
void StartFade(engine::StateMachine& anim, const char* trigger) {
  anim.SetTrigger(trigger);
  anim.Advance(1.f / 60.f);  // the cross-fade (0.05 s) has begun, not ended
}

// Several cases differ from a neighbour in one point only, which pins the rule to that point.
// Special ignores the hit for Maya, whose element is Leaf, but not for Amon, whose element is
// Fire.
const std::vector<AcceptanceCase> kAcceptance = {
    {"StandingFighter", "Amon", [](engine::Object&, engine::StateMachine&) {}, "Attack", true},
    {"NotAnAttack", "Amon", [](engine::Object&, engine::StateMachine&) {}, "Untagged", false},
    {"Falling", "Amon", [](engine::Object&, engine::StateMachine& a) { a.Play("Falling"); }, "Attack", false},
    {"FadingIntoFalling", "Amon", [](engine::Object&, engine::StateMachine& a) { StartFade(a, "Falling"); }, "Attack",
     false},
    {"Landing", "Amon", [](engine::Object&, engine::StateMachine& a) { a.Play("FallingToLanding"); }, "Attack", false},
    {"LeafSpecial", "Maya", [](engine::Object&, engine::StateMachine& a) { a.Play("Special"); }, "Attack", false},
    {"OtherElementsSpecial", "Amon", [](engine::Object&, engine::StateMachine& a) { a.Play("Special"); }, "Attack",
     true},
    {"Awakening", "Amon", [](engine::Object&, engine::StateMachine& a) { a.Play("Awakening"); }, "Attack", false},
    {"FadingIntoAwakening", "Amon",
     [](engine::Object&, engine::StateMachine& a) {
       // With NumSpecials at 0 the trigger leads to Awakening; with 1 it would lead to Special.
       a.SetInteger("NumSpecials", 0);
       StartFade(a, "Special");
     },
     "Attack", false},
    {"UpAttack2WithoutColliderSwitch", "Amon", [](engine::Object&, engine::StateMachine& a) { a.Play("UpAttack2", 0, 0.3f); },
     "Attack", true},
    {"UpAttack2ColliderOff", "Amon",
     [](engine::Object& f, engine::StateMachine& a) {
       // The component makes the difference: at 0.3 of UpAttack2 the hit counts without it and is
       // ignored with it. The cases at 0.1 and 0.65 lie before and after the stretch in which the
       // collider is off.
       f.AddComponent<DisableColliderAnim>();
       a.Play("UpAttack2", 0, 0.3f);
     },
     "Attack", false},
    {"UpAttack2ColliderBackOn", "Amon",
     [](engine::Object& f, engine::StateMachine& a) {
       f.AddComponent<DisableColliderAnim>();
       a.Play("UpAttack2", 0, 0.65f);
     },
     "Attack", true},
    {"UpAttack2ColliderNotYetOff", "Amon",
     [](engine::Object& f, engine::StateMachine& a) {
       f.AddComponent<DisableColliderAnim>();
       a.Play("UpAttack2", 0, 0.1f);
     },
     "Attack", true},
};

class HitAcceptance : public DamageFixture, public ::testing::WithParamInterface<AcceptanceCase> {};

TEST_P(HitAcceptance, TakesOrIgnoresTheContact) {
  const AcceptanceCase& c = GetParam();
  StartWith(c.fighter);
  c.arrange(player(), anim());
  // Read after the case is arranged and before the hit, so a fade already under way is not
  // mistaken for a reaction.
  const std::string before = Heading(&player());
  // An attack worth 1 makes the meter read exactly 1 when the hit is taken and 0 when it is not.
  engine::Object* attack = MakeAttack(1, "");
  attack->tag = c.tag;
  int events = 0;
  damage().onDamageRecived.AddListener([&] { ++events; });

  damage().ReceiveHit(*attack);

  EXPECT_EQ(damage().Damage, c.accepted ? 1.f : 0.f);
  EXPECT_EQ(events, c.accepted ? 1 : 0);
  if (!c.accepted) {
    EXPECT_EQ(Heading(&player()), before) << "an ignored contact plays nothing";
  }
}

// The case name becomes part of the test name, so it has to be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, HitAcceptance, ::testing::ValuesIn(kAcceptance),
                         [](const ::testing::TestParamInfo<AcceptanceCase>& info) { return std::string(info.param.name); });

class HurtBox : public DamageFixture {
 protected:
  void SetUp() override {
    DamageFixture::SetUp();
    StartWith("Amon");
    damage().onDamageRecived.AddListener([this] { ++hits; });
  }
  // A trigger ball with the keyword "No": it counts as a hit without moving the fighter.
  engine::Object* Ball(engine::Vector3 position, float radius) {
    engine::Object* ball = MakeAttack(1, "No", 180.f, position, "Ball(Clone)");
    auto* sphere = ball->AddComponent<engine::SphereVolume>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    return ball;
  }
  int hits = 0;
};

TEST_F(HurtBox, AnAttackHitsOnceOnTheWayInAndAgainAfterLeaving) {
  engine::Object* ball = Ball({0.f, 1.f, 0.f}, 0.3f);  // inside the box and the body alike
  // Ten frames of staying inside must not count again, and neither must touching two volumes at
  // once.
  StepFrames(10);
  EXPECT_EQ(hits, 1);
  // Far enough away to end the contact. The frames that follow let the physics notice this before
  // the ball comes back.
  ball->transform().SetPosition({0.f, 1.f, 20.f});
  StepFrames(3);
  ball->transform().SetPosition({0.f, 1.f, 0.f});
  StepFrames(3);
  EXPECT_EQ(hits, 2);
}

TEST_F(HurtBox, ALowFighterIsNotHitByWhatOnlyGrazesItsBody) {
  auto* collider = player().GetComponent<ColliderController>();
  ASSERT_NE(collider, nullptr);
  StepFrames(1);
  collider->reduceCollider();
  Face(0.f);
  // The ball spans heights 1.65 to 1.95, so the reduced box has to end below 1.65 and the full box
  // has to reach above it.
  Ball({0.f, 1.8f, 0.f}, 0.15f);  // touches the body's top, above the reduced box
  StepFrames(5);
  EXPECT_EQ(hits, 0);
  collider->recoverCollider();
  StepFrames(2);
  EXPECT_EQ(hits, 1) << "the full box reaches the ball that was already there";
}

TEST_F(HurtBox, AnAttackWithoutADataCardIsLoggedAndIgnored) {
  engine::Object* bare = runtime.CreateObject("Bare");
  // The right tag gets the object past the rule for untagged contacts, so the missing Description
  // is what stops it.
  bare->tag = "Attack";
  damage().ReceiveHit(*bare);
  EXPECT_EQ(damage().Damage, 0.f);
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(log.Contains("has no Description"));
}

TEST_F(HurtBox, AHeldShadowGrabExplodesAndTheHitGoesOn) {
  // Being a child of the player is what makes this grab a held one. The returned reference turns
  // false once the object is destroyed, so the tests can ask whether the grab is gone.
  const auto holdGrab = [&] {
    engine::Object* grab = runtime.CreateObject("ShadowHandGrab(Clone)", &player().transform());
    std::string error;
    grab->AddComponent<ShadowHandGrabController>()->explotion =
        engine::Assets::LoadTemplate("VantorPrefabs/AttackExplosion", error);
    return engine::Ref<engine::Object>(grab);
  };
  // Counts the explosions alive at this moment. The first one must still exist when the second is
  // counted for the total to reach 2.
  const auto explosions = [&] {
    int n = 0;
    for (const auto& o : runtime.objects()) n += o->name == "AttackExplosion(Clone)" ? 1 : 0;
    return n;
  };
  engine::Ref<engine::Object> grab = holdGrab();
  damage().ReceiveHit(*MakeAttack(1, ""));
  EXPECT_EQ(damage().Damage, 1.f);
  // The destroyed grab is gone only after a frame has passed.
  runtime.Step(kFrame);
  EXPECT_FALSE(grab) << "the grab exploded";
  EXPECT_EQ(explosions(), 1);
  // A shadow trap on a fighter that holds a grab explodes it (once) and knocks the fighter over.
  grab = holdGrab();
  damage().ReceiveHit(*MakeAttack(1, "ShadowTramp"));
  EXPECT_EQ(State(&player()), "hitBackFlip");
  runtime.Step(kFrame);
  EXPECT_FALSE(grab);
  EXPECT_EQ(explosions(), 2) << "one explosion for the acceptance test and the reaction together";
  // No grab is held any more, so the same attack now plays the trap's own reaction instead of
  // hitBackFlip.
  damage().ReceiveHit(*MakeAttack(1, "ShadowTramp"));
  EXPECT_EQ(State(&player()), "ShadowTrampDamage");
}

}  // namespace
}  // namespace vantor::testing
