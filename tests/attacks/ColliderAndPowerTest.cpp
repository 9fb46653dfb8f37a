// Collider behaviours (timed size changes and switches), the shadow trap power-up and the light
// weapon's glow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "attacks/AttackFixture.h"
#include "attacks/ColliderBehaviours.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/LightWeapon.h"
#include "attacks/TrapPowerUp.h"
#include "attacks/XMove.h"
#include "core/Description.h"
#include "engine/core/Transform.h"
#include "engine/effects/Renderer.h"

namespace vantor::testing {
namespace {

using engine::Vector3;

// Steps components that change a collider, an attack or a weapon's glow after a delay or over
// time, and reads the changed values before, during and after the change. The trap tests depend on
// AttacksManager: attacks and traps built in code are added to it, which is how the power-up comes
// to know of a trap nearby. Where those tests loop over several cases, they empty the runtime and
// call SetUp again, so that nothing carries over to the next case. Durations of zero recur, since
// a progress computed as time over duration has to stay finite.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ColliderBehaviour : public AttackFixture {};

TEST_F(ColliderBehaviour, TheScaleChangeStartsExactlyEndsOnTargetAndRemovesItself) {
  struct Case {
    const char* name;
    float duration;
    float delay;
  };
  for (const Case& c : std::vector<Case>{{"one second", 1.f, 0.f}, {"after a delay", 0.5f, 0.3f}, {"zero duration", 0.f, 0.f}}) {
    SCOPED_TRACE(c.name);
    engine::Object* o = MakeVolume("Box", kHost, {});
    auto* box = o->GetComponent<engine::BoxVolume>();
    auto* change = o->AddComponent<ChangeColliderScale>();
    change->col = box;
    change->startScale = {1, 1, 1};
    change->targetScale = {3, 2, 1};
    change->duration = c.duration;
    change->delay = c.delay;
    engine::Ref<ChangeColliderScale> alive(change);
    StepFrames(1);
    EXPECT_EQ(box->size, Vector3(1, 1, 1)) << "untouched until it wakes";
    StepSeconds(c.delay);
    StepFrames(2);
    // In the zero duration row a plain time / duration would be 0 / 0 and make the size not a
    // number.
    EXPECT_TRUE(Finite(box->size));
    StepSeconds(c.duration + 0.1f);
    EXPECT_EQ(box->size, Vector3(3, 2, 1));
    // The Ref turns false once the component is removed, so it can be asked where the plain
    // pointer could no longer be used.
    EXPECT_FALSE(alive) << "removed at the end";
  }
}

TEST_F(ColliderBehaviour, TheLmChangeRestartsOnEveryEnableAndTakesTheTemplateSizeForAZeroStart) {
  engine::Object* o = MakeVolume("Box", kHost, {}, {2, 2, 2});
  auto* box = o->GetComponent<engine::BoxVolume>();
  // The object is off while the component is added and filled in, so the change first starts at
  // the SetActive(true) below, with its target and duration in place.
  o->SetActive(false);
  auto* change = o->AddComponent<ChangeColliderScale_LM>();
  change->targetScale = {4, 4, 4};
  change->duration = 1.f;
  change->OnCreated();  // as when created from a template: a (0,0,0) start is the box's size
  EXPECT_EQ(change->startScale, Vector3(2, 2, 2));
  o->SetActive(true);
  StepSeconds(0.5f);
  // Half of the second from 2 to 4 is near 3; the bound of 2.5 leaves room for frame rounding.
  EXPECT_GT(box->size.x, 2.5f);
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(box->size, Vector3(2, 2, 2)) << "started over";
  EXPECT_EQ(change->timeElapsed, 0.f);
  engine::Ref<ChangeColliderScale_LM> alive(change);
  // 1.2 s covers one whole second from the restart; the half second run earlier does not count.
  StepSeconds(1.2f);
  EXPECT_EQ(box->size, Vector3(4, 4, 4));
  EXPECT_FALSE(alive);
}

TEST_F(ColliderBehaviour, SwitchesActOnlyOnTheirTriggers) {
  // EnableCollider leaves the collider off when the owner was hit meanwhile.
  for (bool weak : {false, true}) {
    engine::Object* o = MakeVolume("Late", kHost, {});
    auto* box = o->GetComponent<engine::BoxVolume>();
    box->SetEnabled(false);
    auto* side = o->AddComponent<ConfigAttackLayer>();
    o->AddComponent<EnableCollider>()->time = 0.2f;
    // Set before the wait ends, the flag is what keeps the collider off at 0.2 s.
    side->playerWeak = weak;
    StepSeconds(0.3f);
    EXPECT_EQ(box->enabled(), !weak);
  }
  // DisableColliderOnCollition: only the other side's fighters and attacks.
  struct Touch {
    int layer;
    bool off;
  };
  for (const Touch& t : std::vector<Touch>{{0, false}, {kHost, false}, {kGuest, true}}) {
    engine::Object* o = MakeVolume("Wall", kHost, {});
    auto* off = o->AddComponent<DisableColliderOnCollition>();
    off->col = o->GetComponent<engine::BoxVolume>();
    engine::Object* other = MakeVolume("Other", t.layer, {});
    // The contact is handed over directly, so no physics step is needed and the layer of the other
    // volume decides alone.
    off->OnContactEnter(*other->GetComponent<engine::BoxVolume>());
    EXPECT_EQ(!off->col->enabled(), t.off) << "layer " << t.layer;
  }
}

TEST_F(ColliderBehaviour, ZeroDurationsNeverMakeANonNumber) {
  // The arguments are the elapsed time and the duration. A duration of 0 or less counts as
  // finished, which gives 1, and a time past the end is held at 1: 2 / 1 becomes 1, not 2.
  EXPECT_EQ(ChangeProgress(0.f, 0.f), 1.f);
  EXPECT_EQ(ChangeProgress(1.f, -1.f), 1.f);
  EXPECT_EQ(ChangeProgress(0.5f, 1.f), 0.5f);
  EXPECT_EQ(ChangeProgress(2.f, 1.f), 1.f);
  engine::Object* o = MakeVolume("Box", kHost, {});
  auto* byTime = o->AddComponent<ChangeBoxColliderByTime>();
  byTime->duration = 0.f;
  byTime->newSize = {5, 5, 5};
  StepFrames(2);
  EXPECT_EQ(o->GetComponent<engine::BoxVolume>()->size, Vector3(5, 5, 5));
}

// --- the shadow trap power-up -------------------------------------------------------------------

class TrapPower : public AttackFixture {
 protected:
  TrapPowerUp& Attack(float damage, float defense) {
    engine::Object* a = MakeAttack("ShadowBolt", kHost, damage, defense, {0, 0, 0});
    auto* power = a->AddComponent<TrapPowerUp>();
    AttacksManager::i->Add(*a);
    return *power;
  }
  void Trap(Vector3 at) {
    engine::Object* t = MakeAttack("Trap", kHost, 1, 1, at);
    // The effect name marks this attack as a trap; a near attack without it powers nothing, as the
    // far-trap test shows.
    t->GetComponent<Description>()->effect = "ShadowTramp";
    AttacksManager::i->Add(*t);
  }
};

TEST_F(TrapPower, ANearTrapPowersTheAttackOnceAfterItsRest) {
  struct Case {
    float damage;
    float poweredDamage;
  };
  // Damage rises by 1 up to a ceiling of 3 and is not lowered: 1 gives 2, 2.5 stops at 3, and 5
  // stays 5.
  for (const Case& c : std::vector<Case>{{1.f, 2.f}, {2.5f, 3.f}, {3.f, 3.f}, {5.f, 5.f}}) {
    SCOPED_TRACE(c.damage);
    TrapPowerUp& power = Attack(c.damage, 1.f);
    Trap({0, 0, 2});
    StepSeconds(0.4f);
    EXPECT_FALSE(power.powered) << "resting after creation";
    StepSeconds(0.2f);
    ASSERT_TRUE(power.powered);
    auto* d = power.GetComponent<Description>();
    EXPECT_FLOAT_EQ(d->Damage, c.poweredDamage);
    EXPECT_FLOAT_EQ(d->Defense, 2.f);
    // Another contact later re-aims but powers no more.
    StepSeconds(1.f);
    EXPECT_FLOAT_EQ(d->Defense, 2.f);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

TEST_F(TrapPower, AJumpingAttackSwitchesOnItsJumpMover) {
  for (const bool jumps : {false, true}) {
    SCOPED_TRACE(jumps);
    TrapPowerUp& power = Attack(1.f, 1.f);
    power.Jump = jumps;
    auto* mover = power.object().AddComponent<jumpSimulator>();
    mover->SetEnabled(false);
    // Called directly, so neither a trap nor the rest after creation is needed.
    power.PowerUpAttack();
    EXPECT_EQ(mover->enabled(), jumps);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

TEST_F(TrapPower, AFarTrapOrAnotherEffectDoesNothing) {
  TrapPowerUp& power = Attack(1.f, 1.f);
  Trap({0, 0, 4});  // not strictly nearer than 4
  engine::Object* plain = MakeAttack("Plain", kHost, 1, 1, {0, 0, 1});
  AttacksManager::i->Add(*plain);
  StepSeconds(1.f);
  EXPECT_FALSE(power.powered);
}

TEST_F(TrapPower, TheShadowBoltPassingItsOwnersTrapGrowsAndGlows) {
  engine::Object* trap = FromTemplate("VantorPrefabs/ShadowTrap", {0, 0, 3});
  trap->layer = kHost;
  engine::Object* bolt = FromTemplate("VantorPrefabs/ShadowBolt");
  bolt->layer = kHost;
  // The trap is 3 away, inside the distance of 4, and 0.7 s is longer than the rest after
  // creation.
  StepSeconds(0.7f);
  auto* power = bolt->GetComponent<TrapPowerUp>();
  ASSERT_TRUE(power->powered);
  EXPECT_FLOAT_EQ(bolt->GetComponent<Description>()->Damage, 2.f);
  EXPECT_NEAR(bolt->transform().localScale().x, 1.25f, 1e-5f);
  EXPECT_TRUE(bolt->transform().Find("PowerUpFX")->object().activeSelf());
}

// --- the light weapon ---------------------------------------------------------------------------

class Weapon : public AttackFixture {};

TEST_F(Weapon, TheSwordGlowsAndFadesTheShieldStaysLitUntilDarkened) {
  engine::Object* fighter = runtime.CreateObject("Agata");
  auto* swordMesh = runtime.CreateObject("Sword", &fighter->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  auto* shieldMesh = runtime.CreateObject("Shield", &fighter->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  auto* weapon = fighter->AddComponent<LightWeapon>();
  weapon->swordMesh.emplace_back(swordMesh);
  weapon->shieldMesh.emplace_back(shieldMesh);
  // The renderers are listed before this first frame, in which the weapon fills its own list from
  // them.
  StepFrames(1);
  ASSERT_EQ(weapon->sword.size(), 1u);
  const auto emission = [](engine::SkinnedMeshRenderer* r) { return r->material().GetColor(LightWeapon::kEmission); };

  weapon->LightSword();
  weapon->LightShield();
  StepSeconds(0.1f);
  EXPECT_GT(emission(swordMesh).b, 0.3f) << "blue rises";
  EXPECT_LT(emission(swordMesh).b, 1.f);
  StepSeconds(1.3f);  // each step waits 0.02 s but adds one frame: about twice 0.2 s at 60 frames a second
  EXPECT_LT(emission(swordMesh).r, 0.05f) << "the sword faded to dark";
  // Started together with the sword, the shield holds its light until DarkShield is called.
  EXPECT_GT(emission(shieldMesh).b, 0.9f) << "the shield stays lit";
  weapon->DarkShield();
  StepSeconds(1.f);
  EXPECT_LT(emission(shieldMesh).r, 0.05f);
  EXPECT_LT(emission(shieldMesh).b, 0.05f);
}

}  // namespace
}  // namespace vantor::testing
