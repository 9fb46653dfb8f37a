// Attack data and speed records, the components that change attack values at run time, the
// straight mover and the small creators of effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "attacks/AttackController.h"
#include "attacks/AttackFixture.h"
#include "attacks/ChangeAtkSpeed.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/CreateInBone.h"
#include "attacks/CreateObjAnim.h"
#include "attacks/GoForward.h"
#include "attacks/ReduceDefense.h"
#include "attacks/data/AttackData.h"
#include "attacks/data/Attack_SO.h"
#include "engine/anim/StateMachine.h"

namespace vantor::testing {
namespace {

using AttackDataTest = AttackFixture;

// Checks attack records and the components that use them: reading and rejecting JSON, deriving
// Damage and Defense, and changing speed, defense or position while frames run. Tests of
// components set the fields after AddComponent and then step at least one frame, since the
// start-up work is seen only then. Speed records are held through shared pointers, so a test keeps
// its own handle and sees what a component writes into the record.
TEST_F(AttackDataTest, DamageAndDefenseFollowThePowerLevel) {
  struct Case {
    int level;
    int damage, defense;
  };
  // Levels 0 to 3 have their own pairs, and Defense jumps from 2 to 20 at the top level. Values
  // outside that range, here 7 and -1, give the pair of level 0.
  for (Case c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{2, 3, 2}, Case{3, 5, 20}, Case{7, 1, 0}, Case{-1, 1, 0}}) {
    AttackData record;
    record.powerLevel = static_cast<PowerLevel>(c.level);
    EXPECT_EQ(record.GetDamage(), c.damage) << c.level;
    EXPECT_EQ(record.GetDefense(), c.defense) << c.level;
  }
}

TEST_F(AttackDataTest, RecordsAreCheckedWhenRead) {
  std::string error;
  auto ok = AttackData::FromJson(
      {{"elementType", 3}, {"powerLevel", 3}, {"jumpable", true}, {"explotion", "VantorPrefabs/AttackExplosion"}},
      "Blast", error);
  // A rejected record comes back as null with the reason in error, so the text is printed if this
  // fails.
  ASSERT_NE(ok, nullptr) << error;
  EXPECT_EQ(ok->elementType, ElementType::Fire);
  EXPECT_EQ(ok->GetDefense(), 20);
  EXPECT_TRUE(ok->jumpable);
  ASSERT_NE(ok->explotion, nullptr);

  // An unlisted powerLevel is only logged: the record is still made and acts like level 0. An
  // unlisted elementType, as in the table below, rejects the whole record.
  auto stored7 = AttackData::FromJson({{"powerLevel", 7}}, "Odd", error);
  ASSERT_NE(stored7, nullptr);
  EXPECT_EQ(stored7->GetDamage(), 1);
  EXPECT_EQ(stored7->GetDefense(), 0);
  EXPECT_TRUE(log.Contains("'powerLevel' 7 is not one of 0..3"));

  struct Bad {
    nlohmann::json json;
    const char* says;
  };
  // Each row pairs bad input with a piece of text its message must contain, so a record rejected
  // for some other reason still fails. The empty array is spelled out because empty braces would
  // make a JSON null.
  const Bad bad[] = {
      {{{"elementType", 6}}, "elementType"},
      {{{"elementType", "Fire"}}, "integer"},
      {{{"speed", 1}}, "unknown key"},
      {{{"explotion", "VantorPrefabs/NoSuchThing"}}, "NoSuchThing"},
      {nlohmann::json::array(), "object"},
  };
  for (const Bad& b : bad) {
    // Cleared for each row, so that a message left from the row before cannot satisfy the search.
    error.clear();
    EXPECT_EQ(AttackData::FromJson(b.json, "Bad", error), nullptr) << b.json.dump();
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
  error.clear();
  EXPECT_EQ(Attack_SO::FromJson({{"speed", "fast"}}, "Bad", error), nullptr);
  EXPECT_NE(error.find("finite number"), std::string::npos);
}

TEST_F(AttackDataTest, TheExplosionOfAnAttackDataRecordShowsOnTheCarriersFirstFrame) {
  std::string error;
  auto record = AttackData::FromJson({{"explotion", "VantorPrefabs/AttackExplosion"}}, "Blast", error);
  engine::Object* carrier = runtime.CreateObject("Carrier");
  carrier->transform().SetPosition({1, 2, 3});
  carrier->AddComponent<AttackController>()->attack = record;
  // Nothing is created yet when the component is added, which is why the record can be assigned
  // afterwards.
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0);
  StepFrames(1);
  ASSERT_EQ(Count("AttackExplosion(Clone)"), 1);
  EXPECT_EQ(runtime.Find("AttackExplosion(Clone)")->transform().position(), (engine::Vector3{1, 2, 3}));
}

TEST_F(AttackDataTest, ChangeAtkSpeedDrivesTheSharedSpeedAlongItsCurve) {
  auto speed = std::make_shared<Attack_SO>();
  speed->originalSpeed = 4.f;
  // A stale value that must not survive the first frame.
  speed->speed = 99.f;
  engine::Object* a = runtime.CreateObject("A");
  auto* change = a->AddComponent<ChangeAtkSpeed>();
  change->attack = speed;
  change->time = 2.f;
  // The curve's value becomes the speed itself and is not a factor on originalSpeed: halfway
  // through the 2 s the speed is 0.5, not half of 4.
  change->curve = engine::Curve::Linear(0, 0, 1, 1);
  engine::Object* b = runtime.CreateObject("B");
  auto* instant = b->AddComponent<ChangeAtkSpeed>();
  auto other = std::make_shared<Attack_SO>();
  other->originalSpeed = 7.f;
  instant->attack = other;
  // With time 0 the curve plays no part. It runs from 0 to 1, so the 7 read later can only come
  // from originalSpeed.
  instant->time = 0.f;
  instant->curve = engine::Curve::Linear(0, 0, 1, 1);

  StepFrames(1);
  EXPECT_NEAR(speed->speed, kFrame / 2.f, 1e-4f) << "reset, then the first step along the curve";
  EXPECT_FLOAT_EQ(other->speed, 7.f) << "time 0: only the reset";
  StepSeconds(1.f);
  EXPECT_NEAR(speed->speed, 0.5f, 0.02f);
  // In total more than 2.2 s have run, past the curve's 2 s, and the speed stays at the end value
  // of 1.
  StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(speed->speed, change->curve.Evaluate(1.f));
  EXPECT_FLOAT_EQ(other->speed, 7.f);
}

TEST_F(AttackDataTest, ReduceDefenseWearsTheAttackDownOnEveryContact) {
  engine::Object* wave = MakeAttack("Wave", kHost, 3, 2);
  wave->AddComponent<ReduceDefense>();
  Description& d = *wave->GetComponent<Description>();
  struct Step {
    float defense, damage;
  };
  // Each contact takes 0.5 off a Defense that starts at 2. Damage stays 3 while Defense is 1 or
  // more and drops to 1 when it reaches 0.5.
  const Step steps[] = {{1.5f, 3}, {1.f, 3}, {0.5f, 1}, {0.f, 1}};
  int n = 0;
  for (Step s : steps) {
    SCOPED_TRACE(++n);
    // A new rock for each step gives a new contact. The three frames spent touching the same rock
    // wear the attack down only once.
    engine::Object* rock = MakeAttack("Rock", kGuest, 1, 9, {0.3f, 0, 0});
    StepFrames(3);
    EXPECT_FLOAT_EQ(d.Defense, s.defense);
    EXPECT_FLOAT_EQ(d.Damage, s.damage);
    runtime.Destroy(rock);
    // Lets the removal of the old rock take effect before the next one appears in the same place.
    StepFrames(1);
  }
  MakeVolume("Plain", kGuest, {0.3f, 0, 0});
  StepFrames(3);
  EXPECT_FLOAT_EQ(d.Defense, 0.f) << "an object without a data card wears nothing";
}

TEST_F(AttackDataTest, GoForwardFliesRestsStopsAndSinksOnceItsOwnerIsHit) {
  engine::Object* flier = runtime.CreateObject("Flier");
  flier->AddComponent<GoForward>()->speed = 1.f;
  StepFrames(1);
  EXPECT_FLOAT_EQ(flier->GetComponent<GoForward>()->speed, 52.75f);
  // Taken after the start-up frame, so that the distance covers only the second that follows.
  engine::Vector3 start = flier->transform().position();
  StepSeconds(1.f);
  EXPECT_NEAR(flier->transform().position().z - start.z, 52.75f, 0.01f) << "52.75 units per second";

  engine::Object* paced = runtime.CreateObject("Paced");
  auto* go = paced->AddComponent<GoForward>();
  go->speed = 1.f;
  go->delay = 1.f;
  // Counted from the start and not from the end of the delay: resting until 1 s and stopping at 3
  // s leaves 2 s of flight, or 105.5 units.
  go->stopAfterTime = 3.f;
  StepFrames(1);
  StepSeconds(0.95f);
  EXPECT_NEAR(paced->transform().position().z, 0.f, 1e-4f) << "rests for its delay";
  StepSeconds(1.f);
  EXPECT_NEAR(paced->transform().position().z, 52.75f * 0.95f, 1.f);
  StepSeconds(2.f);
  const float stoppedAt = paced->transform().position().z;
  EXPECT_NEAR(stoppedAt, 52.75f * 2.f, 1.f) << "flies 2 s, then stops where it is";
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(paced->transform().position().z, stoppedAt);

  engine::Object* weak = runtime.CreateObject("Weak");
  weak->AddComponent<GoForward>()->speed = 1.f;
  // GoForward takes the weak state from this component on the same object. The flight then sinks
  // by 0.35 x 52.75, about 18.5 units a second, and goes forward by only 0.25 x 52.75, about 13.2.
  weak->AddComponent<ConfigAttackLayer>()->playerWeak = true;
  StepFrames(1);
  start = weak->transform().position();
  StepSeconds(1.f);
  EXPECT_NEAR(weak->transform().position().y - start.y, -0.35f * 52.75f, 0.05f);
  EXPECT_NEAR(weak->transform().position().z - start.z, 0.25f * 52.75f, 0.05f);
}

TEST_F(AttackDataTest, EffectsAreCreatedInTheHandsOrAtTheCarrier) {
  engine::Object* fighter = runtime.CreateObject("Fighter");
  fighter->transform().SetPosition({2, 0, 0});
  engine::Object* left = runtime.CreateObject("LeftHand", &fighter->transform());
  left->transform().SetLocalPosition({-0.5f, 1, 0});
  engine::Object* right = runtime.CreateObject("RightHand", &fighter->transform());
  right->transform().SetLocalPosition({0.5f, 1, 0});
  auto* anim = fighter->AddComponent<engine::StateMachine>();
  auto* bones = fighter->AddComponent<CreateInBone>();
  bones->animator = anim;
  bones->creationTemplate = Template("VantorPrefabs/ShieldExplosion");
  bones->CreateFxInHands();
  // Stops the test if a hand got no effect, since the lines below read its first child.
  ASSERT_EQ(left->transform().childCount(), 1u);
  ASSERT_EQ(right->transform().childCount(), 1u);
  EXPECT_EQ(left->transform().GetChild(0)->position(), left->transform().position());
  EXPECT_EQ(right->transform().GetChild(0)->localScale(), engine::Vector3::one());
  bones->CreateFxInRightHand(Template("VantorPrefabs/FireBurst"));
  // The effect made before stays in the hand, so the new one is the second child, at index 1.
  EXPECT_EQ(right->transform().childCount(), 2u);
  EXPECT_EQ(right->transform().GetChild(1)->object().name, "FireBurst(Clone)");
  bones->CreateFxInLeftHand(Template("VantorPrefabs/FireBurst"));
  EXPECT_EQ(left->transform().childCount(), 2u);

  auto* creator = fighter->AddComponent<CreateObjAnim>();
  fighter->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  creator->CreateObj(Template("VantorPrefabs/AttackExplosion"));
  engine::Object* fx = runtime.Find("AttackExplosion(Clone)");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().position(), (engine::Vector3{2, 0, 0}));
  // Unlike the effects in the hands, this one has no parent, so it will not be carried along when
  // the fighter moves.
  EXPECT_EQ(fx->transform().parent(), nullptr);
}

}  // namespace
}  // namespace vantor::testing
