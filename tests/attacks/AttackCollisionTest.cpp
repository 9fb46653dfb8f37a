// Clashes between attacks and hits on fighters: the Damage of the touched object against the
// attack's own Defense, the shield breaker, and the ways an attack stops.
#include <gtest/gtest.h>

#include <string>

#include "attacks/DestroyOnCollision.h"
#include "attacks/SummonOnCollision.h"
#include "attacks/AttackFixture.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor::testing {
namespace {

// Steps small physics scenes in which attacks and fighters of two sides overlap, then counts what
// is left. The helpers give an attack its breaking behaviour and build a fighter with two
// colliders, while the data cards carry the values that decide a clash. Breaks are observed
// through live references and through the number of explosion copies in the scene. The
// table-driven tests empty the scene and run SetUp again after each case, because copies left over
// would spoil the next count.
class AttackCollision : public AttackFixture {
 protected:
  // The template makes a break countable: each explosion shown appears in the scene as
  // "AttackExplosion(Clone)".
  DestroyOnCollision* Breakable(engine::Object* attack) {
    auto* d = attack->AddComponent<DestroyOnCollision>();
    d->explotion = Template("VantorPrefabs/AttackExplosion");
    return d;
  }
  // A fighter-like object: a data card of Type "Char", a dynamic body with a solid capsule and a
  // trigger box (its hurt box), both around the same spot.
  engine::Object* MakeFighter(int layer, engine::Vector3 position, float damage = 1.f) {
    engine::Object* f = runtime.CreateObject("Fighter");
    f->layer = layer;
    f->tag = layer == kHost ? "HostPlayer" : "GuestPlayer";
    f->transform().SetPosition(position);
    auto* d = f->AddComponent<Description>();
    d->Type = "Char";
    d->Damage = damage;
    auto* body = f->AddComponent<engine::Body>();
    // The body is dynamic, so without this the fighter would fall out of the contact while the
    // frames run.
    body->useGravity = false;
    auto* capsule = f->AddComponent<engine::CapsuleVolume>();
    capsule->center = {0, 1, 0};
    auto* box = f->AddComponent<engine::BoxVolume>();
    box->isTrigger = true;
    box->center = {0, 1, 0};
    // With its centre at height 1 and a height of 2, the box reaches from the fighter's origin up
    // to 2.
    box->size = {1, 2, 1};
    return f;
  }
};

TEST_F(AttackCollision, AClashBreaksOnlyTheAttackWhoseDefenseIsBeatenByTheOthersDamage) {
  struct Side {
    float damage, defense;
    bool survives;
  };
  struct Case {
    const char* what;
    Side host, guest;
  };
  // An attack breaks when the other's Damage is greater than its own Defense, and a tie holds. In
  // the second case 3 beats the guest's 2, while the guest's 2 only equals the host's 2, so the
  // host stays.
  const Case cases[] = {
      {"equal Damage and Defense: both stay", {2, 2, true}, {2, 2, true}},
      {"Damage above the other's Defense breaks it", {3, 2, true}, {2, 2, false}},
      {"Damage below the other's Defense leaves it", {1, 0, false}, {1, 2, true}},
      {"both beaten: both go", {1, 0, false}, {1, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Ref<engine::Object> host = MakeAttack("HostWave", kHost, c.host.damage, c.host.defense, {0, 0, 0});
    engine::Ref<engine::Object> guest = MakeAttack("GuestWave", kGuest, c.guest.damage, c.guest.defense, {0.5f, 0, 0});
    Breakable(host.get());
    Breakable(guest.get());
    StepFrames(3);
    EXPECT_EQ(Alive(host), c.host.survives);
    EXPECT_EQ(Alive(guest), c.guest.survives);
    // Each negated flag counts as 0 or 1, so the sum is the number of broken attacks: one
    // explosion for each.
    EXPECT_EQ(Count("AttackExplosion(Clone)"), !c.host.survives + !c.guest.survives);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

TEST_F(AttackCollision, AnAttackOfItsOwnSideNeverTouchesIt) {
  // Damage 5 against Defense 0 would break both if they were on different sides, so the shared
  // layer is the only thing keeping them.
  engine::Ref<engine::Object> a = MakeAttack("A", kHost, 5, 0);
  engine::Ref<engine::Object> b = MakeAttack("B", kHost, 5, 0);
  Breakable(a.get());
  Breakable(b.get());
  StepFrames(3);
  EXPECT_TRUE(Alive(a) && Alive(b));
}

TEST_F(AttackCollision, ShieldBreakerAgainstWaterShieldIgnoresTheValues) {
  engine::Object* shield = runtime.CreateObject("WaterShieldRight(Clone)");
  shield->layer = kGuest;
  auto* d = shield->AddComponent<Description>();
  d->category = "waterShield";
  // The breaker brings Damage 0, which could not beat a Defense of 20 by the usual comparison.
  // Only the two categories can explain the break.
  d->Defense = 20;
  auto* body = shield->AddComponent<engine::Body>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* box = shield->AddComponent<engine::BoxVolume>();
  box->isTrigger = true;
  // The delay separates the two stages: the collider goes off and the explosion shows on contact,
  // while the object itself stays for another half second.
  Breakable(shield)->delay = 0.5f;
  engine::Ref<engine::Object> shieldRef(shield);
  engine::Object* breaker = MakeAttack("Breaker", kHost, 0, 0, {0.5f, 0, 0});
  breaker->GetComponent<Description>()->category = "shieldBreaker";
  StepFrames(3);
  EXPECT_FALSE(box->enabled()) << "the shield's box collider goes off";
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 1);
  EXPECT_TRUE(Alive(shieldRef)) << "removal waits for the delay";
  StepSeconds(0.5f);
  EXPECT_FALSE(Alive(shieldRef));
}

TEST_F(AttackCollision, TheAttacksOwnFlagsDecideWhatAContactDoes) {
  struct Case {
    const char* what;
    void (*setUp)(DestroyOnCollision&, Description& other);
    bool otherIsFighter;
    bool survives;
    int explosions;
  };
  // The attack has Defense 0.5 and the other object Damage 1 unless a case changes it, so by the
  // values alone the attack would break. Each row shows what a flag or an effect changes about
  // that. With onlySummonExplotion the attack stays and no explosion is counted.
  const Case cases[] = {
      {"a fighter of the other side breaks a weak attack", [](DestroyOnCollision&, Description&) {}, true, false, 1},
      {"exceptPlayer ignores fighters", [](DestroyOnCollision& d, Description&) { d.exceptPlayer = true; }, true,
       true, 0},
      {"exceptPlayer still clashes with attacks", [](DestroyOnCollision& d, Description&) { d.exceptPlayer = true; },
       false, false, 1},
      {"onlySummonExplotion never removes it",
       [](DestroyOnCollision& d, Description&) { d.onlySummonExplotion = true; }, false, true, 0},
      {"a shadow trap removes a byTheSameObject attack whatever the values",
       [](DestroyOnCollision& d, Description& o) {
         // Damage 0 cannot beat Defense 0.5, so the removal comes from the effect together with
         // this flag, and it shows no explosion.
         d.byTheSameObject = true;
         o.effect = "ShadowTramp";
         o.Damage = 0;
       },
       false, false, 0},
      {"a shadow trap leaves an attack without byTheSameObject",
       [](DestroyOnCollision&, Description& o) {
         // The same trap without the flag: the effect alone is not enough, and Damage 0 leaves the
         // attack standing.
         o.effect = "ShadowTramp";
         o.Damage = 0;
       },
       false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0.5f);
    auto* destroyer = Breakable(attack.get());
    engine::Object* other = c.otherIsFighter ? MakeFighter(kGuest, {0.3f, 0, 0}) : MakeAttack("Other", kGuest, 1, 9, {0.3f, 0, 0});
    // The case is applied before the first step, so the flags and values are in place when the
    // contact is handled.
    c.setUp(*destroyer, *other->GetComponent<Description>());
    StepFrames(3);
    EXPECT_EQ(Alive(attack), c.survives);
    EXPECT_EQ(Count("AttackExplosion(Clone)"), c.explosions);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

TEST_F(AttackCollision, AnObjectWithoutADataCardDoesNothing) {
  engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0);
  Breakable(attack.get());
  // The wall starts far away so that its data card can be removed before any contact. With the
  // card, its Damage of 9 would beat the attack's Defense of 0.
  engine::Object* wall = MakeAttack("Wall", kGuest, 9, 9, {50, 0, 0});
  runtime.Destroy(wall->GetComponent<Description>());
  StepFrames(1);
  wall->transform().SetPosition({0.2f, 0, 0});
  StepFrames(3);
  EXPECT_TRUE(Alive(attack));
}

TEST_F(AttackCollision, AFighterTouchedThroughItsBodyAndItsHurtBoxIsOneContact) {
  // At height 0.5 the attack overlaps the fighter's hurt box and can reach the capsule as well, so
  // one fighter offers two colliders to touch.
  engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0, {0, 0.5f, 0}, 0.8f);
  // The attack stays a while with its collider on, so each counted contact would show.
  Breakable(attack.get())->delay = 1.f;
  MakeFighter(kGuest, {0.2f, 0, 0});
  StepFrames(3);
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 1);
  StepSeconds(1.f);
  EXPECT_FALSE(Alive(attack));
}

TEST_F(AttackCollision, StopAtkFirstStopsParticlesAndColliderAtOnceAndGoesThreeSecondsLater) {
  engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0);
  auto* particles = attack->AddComponent<engine::ParticleSystem>();
  // The child has a particle system of its own, which shows that the stop reaches the whole
  // hierarchy and not just the root.
  engine::Object* child = runtime.CreateObject("Sparks", &attack->transform());
  auto* childParticles = child->AddComponent<engine::ParticleSystem>();
  auto* destroyer = Breakable(attack.get());
  destroyer->stopAtkFirst = true;
  destroyer->delay = 0.5f;
  MakeAttack("Rock", kGuest, 3, 9, {0.3f, 0, 0});
  StepFrames(3);
  EXPECT_FALSE(particles->isEmitting());
  EXPECT_FALSE(childParticles->isEmitting());
  EXPECT_FALSE(attack->GetComponent<engine::SphereVolume>()->enabled());
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0);
  // This ends shortly before the 3 s are over, so there is still no explosion. The next 0.3 s pass
  // that mark but not the extra 0.5 s of delay, and the last 0.55 s pass that too.
  StepSeconds(2.8f);
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0);
  StepSeconds(0.3f);
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 1) << "shown when DeleteObj runs, 3 s after the stop";
  EXPECT_TRUE(Alive(attack)) << "then removed after its delay";
  StepSeconds(0.55f);
  EXPECT_FALSE(Alive(attack));
}

TEST_F(AttackCollision, OfflineTheFireballsEffectComesFromItsOwnContactWithTheOtherSide) {
  engine::Object* fireball = MakeAttack("Fireball", kHost, 1, 9, {0, 0, 0});
  fireball->GetComponent<Description>()->category = "Fireball";
  auto* summon = fireball->AddComponent<SummonOnCollision>();
  summon->Create = Template("VantorPrefabs/FireBurst");
  MakeAttack("Own", kHost, 1, 9, {0.2f, 0, 0});
  StepFrames(3);
  EXPECT_EQ(Count("FireBurst(Clone)"), 0) << "its own side makes nothing";
  // The attack of its own side is still touching the fireball, so a count of exactly one shows
  // that only the new contact made an effect.
  MakeAttack("Theirs", kGuest, 1, 9, {0.2f, 0, 0});
  StepFrames(3);
  ASSERT_EQ(Count("FireBurst(Clone)"), 1);
  // All the attacks here lie at height 0, so the effect appears 1.5 above them.
  EXPECT_NEAR(runtime.Find("FireBurst(Clone)")->transform().position().y, 1.5f, 1e-5f);
}

}  // namespace
}  // namespace vantor::testing
