// The powers that live on the fighters: the leaf whip and grass special, the shadow hand's hold
// and its grab.
#include <gtest/gtest.h>

#include <string>

#include "attacks/LeafPowers.h"
#include "attacks/ShadowHand.h"
#include "core/DamageOnCollision.h"
#include "core/FighterFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

namespace vantor::testing {
namespace {

// Exercises the leaf and shadow powers on complete fighters, since each power works through parts
// of the prefab: a whip with its own state machine, wings, a floor disc and the enemy's body.
// Tests start a power by playing a fighter state or calling its controller, then step past the
// delays and read child scales, state names and the damage meter. Main() is the player's fighter
// and Opponent() the computer's, so the order of names given to StartBattle decides which side is
// tested.
class FighterPowers : public FighterFixture {
 protected:
  static engine::Object* Child(engine::Object* fighter, const char* name) {
    engine::Transform* t = fighter->transform().Find(name);
    return t ? &t->object() : nullptr;
  }
};

TEST_F(FighterPowers, TheSideKickLashesTheWhipAndAHitReturnsItToRest) {
  StartBattle("Maya", "Amon");
  engine::Object* maya = Main();
  auto* whip = maya->GetComponent<WhipController>();
  ASSERT_NE(whip, nullptr);
  Anim(maya).Play("LeftAttack");
  // No frame runs between Play and this check, so the whip must follow the fighter's state at
  // once, while its sound waits on a delayed call.
  EXPECT_EQ(whip->anim->GetCurrentStateInfo(0).name, "LeftAtk");
  EXPECT_TRUE(whip->IsInvoking("PlayWhipSound")) << "the lash sound comes after its delay";
  StepSeconds(0.2f);
  EXPECT_FALSE(whip->IsInvoking("PlayWhipSound"));
  Anim(maya).Play("RightAttack");
  EXPECT_EQ(whip->anim->GetCurrentStateInfo(0).name, "RightAtk");
  // Raising the damage event directly stands for a hit without needing a real attack to land.
  maya->GetComponent<DamageOnCollision>()->onDamageRecived.Invoke();
  EXPECT_EQ(whip->anim->GetCurrentStateInfo(0).name, "Iddle");
}

TEST_F(FighterPowers, TheGrassSpecialOpensTheWingsAndEmptiesTheMeter) {
  StartBattle("Amon", "Maya");
  engine::Object* maya = Opponent();
  auto* meter = maya->GetComponent<DamageOnCollision>();
  meter->Damage = 4.f;
  auto* grass = maya->GetComponent<GrassSpecialController>();
  grass->StartSpecialAtk();
  // The meter is emptied as the special starts, before any time passes, while the wings are still
  // closed.
  EXPECT_EQ(meter->Damage, 0.f);
  engine::Object* wings = Child(maya, "Wings");
  EXPECT_LT(wings->transform().localScale().y, 0.01f);
  // The waits are built from the controller's own delays plus a margin for the scaling, so
  // retuning the delays does not break the test.
  StepSeconds(grass->growDelay + 0.4f);
  EXPECT_GT(wings->transform().localScale().y, 0.99f) << "open";
  StepSeconds(grass->shirnkDelay + 0.1f);
  EXPECT_LT(wings->transform().localScale().y, 0.01f) << "closed again";
}

TEST_F(FighterPowers, TheShadowHoldTakesTheEnemyOfItsOwnSideAndLeavesAGrabThatFades) {
  for (bool shadowIsPlayer : {true, false}) {
    SCOPED_TRACE(shadowIsPlayer ? "shadow fighter is the player's" : "shadow fighter is the computer's");
    runtime.DestroyAllImmediately();
    // GoogleTest calls SetUp once per test, so each round clears the runtime and sets the fixture
    // up again before starting its battle.
    SetUp();
    StartBattle(shadowIsPlayer ? "Raven" : "Sora", shadowIsPlayer ? "Sora" : "Raven");
    engine::Object* raven = shadowIsPlayer ? Main() : Opponent();
    engine::Object* enemy = shadowIsPlayer ? Opponent() : Main();
    raven->GetComponent<ShadowHandController>()->StopEnemy();
    // The hold must pick the fighter on the other side, whichever side that is. The second check
    // catches a shadow fighter that imprisons itself.
    EXPECT_EQ(State(enemy), "PrisonFree");
    EXPECT_NE(State(raven), "PrisonFree");
    engine::Object* grab = Child(enemy, DamageOnCollision::kShadowGrabName);
    ASSERT_NE(grab, nullptr);
    auto* controller = grab->GetComponent<ShadowHandGrabController>();
    // Waits out the grab's lifetime and its fade, with 0.2 s to spare.
    StepSeconds(controller->disapearTime + controller->kFadeSeconds + 0.2f);
    EXPECT_LT(controller->magicCircle->transform().localScale().x, 0.01f) << "faded";
  }
}

TEST_F(FighterPowers, TheHandIgnoresALoweringWhileItIsDown) {
  engine::Object* raven = Spawn("Raven", {}, true);
  auto* hand = raven->GetComponent<ShadowHandController>();
  engine::Object* floor = Child(raven, "ShadowFloor");
  // This lowering comes before any raise and must change nothing; the later pair shows that a
  // normal raise and lowering still move the floor.
  hand->ShieldOff();
  EXPECT_FALSE(hand->shadowHandAnimator->GetBool("On"));
  hand->ShieldOn();
  StepSeconds(0.6f);
  EXPECT_NEAR(floor->transform().localScale().x, ShadowHandController::kFloorSize, 1e-3f);
  hand->ShieldOff();
  StepSeconds(0.6f);
  EXPECT_NEAR(floor->transform().localScale().x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace vantor::testing
