// The ways an attack ends by itself (time, the arena's edge, the fall volume, its owner's hit, a
// newer copy nearby, a scene change) and the components that switch others on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attacks/AttackEvents.h"
#include "attacks/AttackFixture.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/AddToAttackManager.h"
#include "attacks/DestroyByDeathZone.h"
#include "attacks/DestroyByTime.h"
#include "attacks/DestroyByTime_Basic.h"
#include "attacks/DestroyIfPlayerWeak.h"
#include "attacks/DestroyIfSameObjIsNear.h"
#include "attacks/DestroyOnCollision.h"
#include "attacks/DestroyOnEdge.h"
#include "attacks/DestroyOnSceneChange.h"
#include "attacks/DestroyOthers.h"
#include "attacks/DestroyWhenCreated.h"
#include "attacks/DisableComponent.h"
#include "attacks/EnableComponent.h"
#include "attacks/EnableComponentsOnCollition.h"
#include "attacks/EnableScriptByScene.h"
#include "attacks/EnableScriptByTime.h"
#include "attacks/EnableScriptOnCollition.h"
#include "attacks/RefHitCharacter.h"
#include "attacks/RenderInTime.h"
#include "core/BootFixture.h"
#include "core/GuestPlayer.h"
#include "engine/effects/Renderer.h"

namespace vantor::testing {
namespace {

// A component that only gets switched on and off.
struct Switchable : engine::Component {};

// Wraps a raw component pointer in the reference type that the switching components take in their
// fields, by way of a Ref to the Component base, so one helper serves whichever kind of component
// is to be switched.
ComponentRef RefTo(engine::Component* c) { return ComponentRef{engine::Ref<engine::Component>(c)}; }

class AttackLifetime : public AttackFixture {
 protected:
  // Sets the state at once, before any frame has run. Each test starts its component in the state
  // opposite to the one it expects, so a change of enabled() can only come from the switch under
  // test.
  Switchable* Switch(engine::Object* o, bool on) {
    auto* s = o->AddComponent<Switchable>();
    s->SetEnabled(on);
    return s;
  }
};

// The steps bracket the shared limit of 1 s: 0.9 s leaves all three attacks standing, and 0.15 s
// more makes 1.05 s, past it. The margins are several frames wide, so rounding in the 1/60 s steps
// can't tip a result.
TEST_F(AttackLifetime, TimedEndsRemoveTheAttackAfterTheirTime) {
  // Held as a Ref because the object is gone by the later checks. Alive tests the Ref before it
  // reads the object, which a raw pointer would not allow.
  engine::Ref<engine::Object> plain = MakeAttack("Plain", kHost, 1, 0);
  plain->AddComponent<DestroyByTime>()->time = 1.f;
  // Placed at x = 3 while the other two stand at the origin, so the explosion's position tells
  // which attack made it.
  engine::Ref<engine::Object> fancy = MakeAttack("Fancy", kHost, 1, 0, {3, 0, 0});
  auto* timed = fancy->AddComponent<DestroyByTime>();
  timed->time = 1.f;
  timed->_finalExplotion = Template("VantorPrefabs/AttackExplosion");
  engine::Ref<engine::Object> basic = MakeAttack("Basic", kHost, 1, 0);
  basic->AddComponent<DestroyByTime_Basic>();  // default delay 1 s
  StepSeconds(0.9f);
  EXPECT_TRUE(Alive(plain) && Alive(fancy) && Alive(basic));
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0);
  StepSeconds(0.15f);
  EXPECT_FALSE(Alive(plain) || Alive(fancy) || Alive(basic));
  ASSERT_EQ(Count("AttackExplosion(Clone)"), 1) << "only the one with a final explosion";
  EXPECT_NEAR(runtime.Find("AttackExplosion(Clone)")->transform().position().x, 3.f, 1e-5f);

  engine::Ref<engine::Object> forced = MakeAttack("Forced", kHost, 1, 0);
  auto* prison = forced->AddComponent<DestroyByTime>();
  // A limit of 10 s is far beyond the frames run here, so the timer can't be what ends this
  // attack.
  prison->time = 10.f;
  prison->_finalExplotion = Template("VantorPrefabs/AttackExplosion");
  StepFrames(1);
  prison->ForceDestroy();
  // The count is 2 because the explosion left by the timed attack is still there. This relies on
  // that effect outliving the frame in between. No frame is run after the call, so the new
  // explosion has to be made inside ForceDestroy itself, while the attack's own end is checked one
  // frame later.
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 2) << "ForceDestroy shows the final explosion at once";
  StepFrames(1);
  EXPECT_FALSE(Alive(forced));
}

// The distance is measured in all three axes and the limit itself still counts as inside. {23, 10,
// 22} is about 33.4 away and ends, though on the ground plane alone it would be only about 31.8.
// {20, 0, 20} is about 28.3 away and survives, so the axes are not simply added up.
TEST_F(AttackLifetime, TheArenasEdgeIsThirtyThreeFromTheOrigin) {
  struct Case {
    engine::Vector3 position;
    bool survives;
  };
  for (Case c : {Case{{33.f, 0, 0}, true}, Case{{0, 0, -33.01f}, false}, Case{{23.f, 10.f, 22.f}, false},
                 Case{{20.f, 0, 20.f}, true}}) {
    engine::Ref<engine::Object> attack = MakeAttack("Far", kHost, 1, 0, c.position);
    attack->AddComponent<DestroyOnEdge>();
    StepFrames(2);
    EXPECT_EQ(Alive(attack), c.survives) << c.position.magnitude();
    // A survivor has to be removed by hand. Destroy only marks it, and the frame that follows
    // carries the removal out before the next case makes its own attack.
    if (attack) runtime.Destroy(attack.get());
    StepFrames(1);
  }
}

TEST_F(AttackLifetime, TheFallVolumeIsKnownByItsNameNotItsTag) {
  // This box overlaps the attack from the start and has the same place, size and layer as the one
  // made later, so only the name and the tag can explain the different results.
  engine::Object* tagged = MakeVolume("Pit", 0, {0, 0, 0}, {4, 1, 4});
  tagged->tag = "DeathZone";
  engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0, {0, 0, 0});
  attack->AddComponent<DestroyByDeathZone>();
  StepFrames(3);
  EXPECT_TRUE(Alive(attack));
  // The attack never moves. The new volume appears on top of it, so the contact must also be
  // noticed when the volume is what arrives.
  MakeVolume("DeathZone", 0, {0, 0, 0}, {4, 1, 4});
  StepFrames(3);
  EXPECT_FALSE(Alive(attack));
}

// The two components work as a pair on one object: ConfigAttackLayer holds the playerWeak flag and
// DestroyIfPlayerWeak acts on it. The test sets the flag by hand, so no hit or event is needed.
TEST_F(AttackLifetime, AnAttackWhoseOwnerWasHitEndsOnTheNextFrame) {
  engine::Ref<engine::Object> attack = MakeAttack("Wave", kHost, 1, 0);
  auto* config = attack->AddComponent<ConfigAttackLayer>();
  attack->AddComponent<DestroyIfPlayerWeak>();
  // Five frames with the flag down show that the component doesn't end the attack merely by being
  // there.
  StepFrames(5);
  EXPECT_TRUE(Alive(attack));
  config->playerWeak = true;
  StepFrames(1);
  EXPECT_FALSE(Alive(attack));
}

// An older copy goes only when it is closer than 2 and its data card names the same effect. The
// last case is the nearest of the far-enough ones in effect only: 1 away would be close enough,
// but "flip" differs from "hit2", so the first attack stays.
TEST_F(AttackLifetime, ANewWaveRemovesOlderCopiesOfTheSameEffectNearIt) {
  struct Case {
    const char* what;
    engine::Vector3 second;
    const char* effect;
    bool firstSurvives;
  };
  const Case cases[] = {
      {"1.5 away, same effect", {1.5f, 0, 0}, "hit2", false},
      {"2 away (not below the limit)", {0, 0, 2.f}, "hit2", true},
      {"1 away, another effect", {1.f, 0, 0}, "flip", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds an attack with what the removal needs: a registry entry to be found by, an effect
    // name to compare and the component that walks the list.
    auto wave = [&](const char* name, engine::Vector3 at, const char* effect) {
      // On their own side, so the two never touch: only the registry walk can remove one.
      engine::Object* w = MakeAttack(name, kGuest, 1, 9, at);
      w->GetComponent<Description>()->effect = effect;
      w->AddComponent<AddToAttackManager>();
      w->AddComponent<DestroyIfSameObjIsNear>();
      // The explosion template makes the removal visible. One explosion is expected when the older
      // attack is removed and none when it stays.
      w->AddComponent<DestroyOnCollision>()->explotion = Template("VantorPrefabs/AttackExplosion");
      return engine::Ref<engine::Object>(w);
    };
    engine::Ref<engine::Object> first = wave("First", {0, 0, 0}, "hit2");
    // These frames put the first attack in the registry before the second exists. The order
    // matters, since the walk acts only on entries listed ahead of the new attack.
    StepFrames(2);
    engine::Ref<engine::Object> second = wave("Second", c.second, c.effect);
    StepFrames(2);
    EXPECT_EQ(Alive(first), c.firstSurvives);
    EXPECT_TRUE(Alive(second)) << "entries listed after it, itself included, are left alone";
    EXPECT_EQ(Count("AttackExplosion(Clone)"), c.firstSurvives ? 0 : 1);
    // This also removes the object that carries the registry and the event hub, so SetUp has to be
    // called again by hand. Without it the next case would have no registry to list its attacks
    // in.
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

// Two links between objects are covered: one acts when its own object is destroyed, the other when
// its object first runs.
TEST_F(AttackLifetime, DestroyingAnAttackTakesItsCompanionsAndAReplacementRemovesItsTarget) {
  engine::Ref<engine::Object> a = MakeVolume("CompanionA", 0, {});
  engine::Ref<engine::Object> b = MakeVolume("CompanionB", 0, {});
  engine::Ref<engine::Object> leader = MakeAttack("Leader", kHost, 1, 0);
  leader->AddComponent<DestroyOthers>()->others = {a, b};
  StepFrames(1);
  runtime.Destroy(leader.get());
  // Destroy is deferred, so the leader goes at the end of a frame, and its companions are asked to
  // go only as a result of that.
  StepFrames(2);
  EXPECT_FALSE(Alive(a) || Alive(b));

  engine::Ref<engine::Object> prison = MakeAttack("Prison", kHost, 1, 0);
  engine::Object* crush = MakeAttack("Crush", kHost, 1, 0);
  crush->AddComponent<DestroyWhenCreated>()->target = prison;
  // Checked before any frame, which shows that adding the component and setting its target removes
  // nothing yet.
  EXPECT_TRUE(Alive(prison));
  StepFrames(1);
  EXPECT_FALSE(Alive(prison));
}

TEST_F(AttackLifetime, TimedSwitchesActAfterTheirTime) {
  engine::Object* attack = MakeAttack("Wave", kHost, 1, 0);
  Switchable* toDisable = Switch(attack, true);
  Switchable* toEnable = Switch(attack, false);
  auto* hidden = attack->AddComponent<engine::SkinnedMeshRenderer>();
  hidden->SetEnabled(false);
  auto* disabler = attack->AddComponent<DisableComponent>();
  disabler->comp = RefTo(toDisable);  // default timer 1 s
  auto* enabler = attack->AddComponent<EnableScriptByTime>();
  enabler->scripts = {RefTo(toEnable)};
  enabler->time = 0.5f;
  auto* render = attack->AddComponent<RenderInTime>();
  render->time = 0.75f;
  render->skinnedMeshRenderer = hidden;
  StepSeconds(0.45f);
  EXPECT_FALSE(toEnable->enabled());
  EXPECT_FALSE(hidden->enabled());
  StepSeconds(0.1f);
  EXPECT_TRUE(toEnable->enabled());
  StepSeconds(0.25f);
  EXPECT_TRUE(hidden->enabled());
  // Still on at 0.8 s, so the disabling timer is independent of the two that have already fired.
  EXPECT_TRUE(toDisable->enabled());
  StepSeconds(0.25f);
  EXPECT_FALSE(toDisable->enabled());
}

// The trap stands at the origin, so the guest's x is the distance. It starts 10 away, beyond the
// limit of 3, and is then put at exactly 3, which already counts as near.
TEST_F(AttackLifetime, EnableComponentWaitsForTheOpposingFighterToComeNear) {
  engine::Object* guest = MakeVolume("Guest", kGuest, {10, 0, 0});
  guest->AddComponent<GuestPlayer>();
  engine::Object* trap = MakeAttack("Trap", kHost, 1, 0);
  Switchable* spring = Switch(trap, false);
  auto* waiter = trap->AddComponent<EnableComponent>();
  waiter->components = {RefTo(spring)};
  waiter->limitDistance = 3.f;
  // The component removes itself once it has done its work, after which the raw pointer must not
  // be used. This Ref is what can still be asked.
  engine::Ref<EnableComponent> waiterRef(waiter);
  StepFrames(3);
  EXPECT_EQ(waiter->enemy.get(), guest) << "the guest fighter opposes an attack on layer 9";
  EXPECT_FALSE(spring->enabled());
  guest->transform().SetPosition({3.f, 0, 0});  // not above the limit
  StepFrames(2);
  EXPECT_TRUE(spring->enabled());
  EXPECT_FALSE(waiterRef) << "it removes itself";
}

// The two components ask different questions of whatever touches them. EnableComponentsOnCollition
// wants a data card and ignores the side, while EnableScriptOnCollition wants the other side's
// layer and ignores the card. The first case meets both conditions, and the other two meet one
// each.
TEST_F(AttackLifetime, ContactSwitchesTellTheirPartnersApart) {
  struct Case {
    const char* what;
    int otherLayer;
    bool otherHasCard;
    bool onAnyCard;    // EnableComponentsOnCollition
    bool onOtherSide;  // EnableScriptOnCollition
  };
  const Case cases[] = {
      {"the other side's attack", kGuest, true, true, true},
      {"an object without a data card on the other side", kGuest, false, false, true},
      {"a data card off both sides", 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* attack = MakeAttack("Wave", kHost, 1, 9);
    Switchable* a = Switch(attack, false);
    Switchable* b = Switch(attack, false);
    attack->AddComponent<EnableComponentsOnCollition>()->components = {RefTo(a)};
    attack->AddComponent<EnableScriptOnCollition>()->components = {RefTo(b)};
    // Made 50 away so that no contact happens until the partner is fully prepared.
    engine::Object* other = MakeAttack("Other", c.otherLayer, 1, 9, {50, 0, 0});
    // Removing a component is deferred too. The frame that follows takes the card away before the
    // objects touch; otherwise the contact could still find it.
    if (!c.otherHasCard) runtime.Destroy(other->GetComponent<Description>());
    StepFrames(1);
    // At 0.3 apart the two spheres of radius 0.5 overlap, as they do at less than 1.
    other->transform().SetPosition({0.3f, 0, 0});
    StepFrames(3);
    EXPECT_EQ(a->enabled(), c.onAnyCard);
    EXPECT_EQ(b->enabled(), c.onOtherSide);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

// The other attack and the fighter share a layer, a size and a distance from the attack, and
// differ in the Type on their data card. Only "Char" raises the events.
TEST_F(AttackLifetime, HitEventsAreRaisedForFightersOnly) {
  engine::Object* attack = MakeAttack("Wave", kHost, 1, 9);
  auto* events = attack->AddComponent<AttackEvents>();
  auto* ref = attack->AddComponent<RefHitCharacter>();
  int hits = 0;
  std::vector<int> layers;
  events->AttackHit.AddListener([&] { ++hits; });
  ref->onHitCharacter.AddListener([&](int layer) { layers.push_back(layer); });
  MakeAttack("OtherAttack", kGuest, 1, 9, {0.3f, 0, 0});
  StepFrames(3);
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(layers.empty());
  engine::Object* fighter = MakeAttack("Fighter", kGuest, 1, 9, {-0.3f, 0, 0});
  // Set before the next frame, so the first contact already sees a fighter.
  fighter->GetComponent<Description>()->Type = "Char";
  StepFrames(3);
  EXPECT_EQ(hits, 1);
  // A single entry after three frames in touch: the event comes once for the contact, not once per
  // frame, and carries the layer of the one hit.
  EXPECT_EQ(layers, std::vector<int>{kGuest});
  EXPECT_EQ(ref->hitCharacter.get(), fighter);
}

// Scene notices need the game's scenes: the start menu (1) is opened after the boot scene.
class AttackSceneLifetime : public BootFixture {};

// Both objects are marked KeepAlive, as the scene load would otherwise remove them itself and
// prove nothing about the components.
TEST_F(AttackSceneLifetime, SceneChangesEndOrSwitchKeptObjects) {
  Boot();
  engine::Object* keeper = runtime.CreateObject("Keeper");
  keeper->KeepAlive();
  keeper->AddComponent<DestroyOnSceneChange>();  // default target: the start menu
  engine::Ref<engine::Object> keeperRef(keeper);
  engine::Object* holder = runtime.CreateObject("Holder");
  holder->KeepAlive();
  auto* script = holder->AddComponent<Switchable>();
  script->SetEnabled(false);
  auto* byScene = holder->AddComponent<EnableScriptByScene>();
  byScene->script = RefTo(script);
  byScene->sceneIndex = 1;
  byScene->disableOnSceneExit = true;
  // Gives both components their first frame before a scene change reaches them.
  runtime.Step(kFrame);

  ASSERT_TRUE(scenes().LoadScene(1));
  EXPECT_TRUE(log.Contains("Scene changed to " + scenes().activeSceneName() + " (index 1). Destroying Keeper"))
      << scenes().activeSceneName();
  // The switch has already acted when LoadScene returns, with no frame in between. The keeper's
  // removal is checked only after a further frame.
  EXPECT_TRUE(script->enabled());
  runtime.Step(kFrame);
  EXPECT_FALSE(keeperRef);

  // Any index other than the 1 set in sceneIndex would do. It is disableOnSceneExit that makes
  // leaving the scene switch the script off.
  ASSERT_TRUE(scenes().LoadScene(4));
  EXPECT_FALSE(script->enabled()) << "another scene switches it off again";
}

}  // namespace
}  // namespace vantor::testing
