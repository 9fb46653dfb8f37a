// The attack registry by side, the five battle events, the side flags of an attack and the
// components that copy a parent's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attacks/AddToAttackManager.h"
#include "attacks/AttacksManager.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/CopyParentLayer.h"
#include "attacks/CopyPatherLayer.h"
#include "attacks/DestroyOnCollision.h"
#include "attacks/GameEvents.h"
#include "attacks/SummonOnCollision.h"
#include "attacks/AttackFixture.h"

namespace vantor::testing {
namespace {

using AttackRegistry = AttackFixture;

// Compares addresses, so it finds live objects only. An entry whose object is gone reads as empty
// and no longer matches, which is why the tests check size or empty() when they need to know that
// the entry itself has left.
bool Listed(const AttacksManager::AttackList& list, const engine::Object* o) {
  return std::any_of(list.begin(), list.end(), [o](const auto& e) { return e.get() == o; });
}

// An attack enters MainCharAttacks only on layer 9, and both layer 8 and layer 0 go to
// OpponentAttacks. This differs from GetOwnAttacks, which gives the host's list for layer 0.
TEST_F(AttackRegistry, AnAttackIsListedOnItsSideFromItsFirstFrameUntilItIsDestroyed) {
  struct Case {
    int layer;
    bool host;  // MainCharAttacks
  };
  for (Case c : {Case{kHost, true}, Case{kGuest, false}, Case{0, false}}) {
    SCOPED_TRACE("layer " + std::to_string(c.layer));
    engine::Object* attack = MakeAttack("Wave", c.layer, 1, 0);
    attack->AddComponent<AddToAttackManager>();
    // The registry made in SetUp is reached through the static instance, as the components reach
    // it.
    AttacksManager& registry = *AttacksManager::i;
    EXPECT_FALSE(Listed(registry.MainCharAttacks, attack) || Listed(registry.OpponentAttacks, attack))
        << "not before its first frame";
    StepFrames(1);
    EXPECT_EQ(Listed(registry.MainCharAttacks, attack), c.host);
    EXPECT_EQ(Listed(registry.OpponentAttacks, attack), !c.host);

    runtime.Destroy(attack);
    // Destroy only marks the object, so code that walks the lists in the same frame can still meet
    // an attack that is on its way out.
    EXPECT_TRUE(Listed(registry.MainCharAttacks, attack) || Listed(registry.OpponentAttacks, attack))
        << "still listed until the end of the frame";
    StepFrames(1);
    // empty() shows that the entry was taken out, not just left behind with nothing in it.
    EXPECT_TRUE(registry.MainCharAttacks.empty());
    EXPECT_TRUE(registry.OpponentAttacks.empty());
  }
}

TEST_F(AttackRegistry, OwnAttacksAreChosenByTheFightersLayerAndLeaveByTheirLayerAtDestruction) {
  AttacksManager& registry = *AttacksManager::i;
  // The addresses are compared because both lists are empty here and would look equal by content.
  EXPECT_EQ(&registry.GetOwnAttacks(kGuest), &registry.OpponentAttacks);
  EXPECT_EQ(&registry.GetOwnAttacks(kHost), &registry.MainCharAttacks);
  EXPECT_EQ(&registry.GetOwnAttacks(0), &registry.MainCharAttacks) << "any layer but 8 is the host side";

  // An attack that changed side while listed is looked for in the list of its layer when it goes:
  // the stale entry stays where it was listed (and reads as empty once the object is gone).
  engine::Object* attack = MakeAttack("Turncoat", kHost, 1, 0);
  attack->AddComponent<AddToAttackManager>();
  StepFrames(1);
  // The attack was listed under layer 9. At its destruction layer 8 sends the search to
  // OpponentAttacks, where nothing matches, so MainCharAttacks keeps its one entry. Code that
  // walks a list must therefore test each entry before using it.
  attack->layer = kGuest;
  runtime.Destroy(attack);
  StepFrames(1);
  ASSERT_EQ(registry.MainCharAttacks.size(), 1u);
  EXPECT_FALSE(registry.MainCharAttacks[0]);
}

// Each component guards its own single instance, so adding both to a second object logs the
// message twice, once for each.
TEST_F(AttackRegistry, ASecondRegistryOrEventHubRemovesItselfAndTheFirstKeepsWorking) {
  engine::Object* second = runtime.CreateObject("Second");
  auto* registry2 = second->AddComponent<AttacksManager>();
  auto* hub2 = second->AddComponent<GameEvents>();
  // Both newcomers remove themselves during the next frame, so the raw pointers are good only
  // until then and the Refs take over for the checks.
  engine::Ref<AttacksManager> r2(registry2);
  engine::Ref<GameEvents> h2(hub2);
  StepFrames(1);
  EXPECT_EQ(log.Count("Instance already exists, destroying object!"), 2u);
  EXPECT_FALSE(r2);
  EXPECT_FALSE(h2);
  EXPECT_TRUE(second->alive()) << "only the components go";
  // The departure of the duplicates must leave the static instances set, still pointing at the
  // first pair.
  ASSERT_TRUE(GameEvents::i && AttacksManager::i);
  EXPECT_NE(GameEvents::i->object().name, "Second");

  int seen = 0;
  struct Listener : engine::Component {
    int* seen;
    // Adds to the sum instead of overwriting it, so a call delivered twice would give 18 instead
    // of 9.
    void On(int v) { *seen += v; }
  };
  auto* l = runtime.CreateObject("L")->AddComponent<Listener>();
  l->seen = &seen;
  GameEvents::i->OnPlayerDamaged.Add(*l, &Listener::On);
  GameEvents::i->PlayerDamaged(9);
  EXPECT_EQ(seen, 9);
}

// A subscriber that records what it receives and can remove itself or another while called.
struct Recorder : engine::Component {
  // Points at a vector owned by the test. It must be set before the first raise, since On and
  // Other write through it without a check.
  std::vector<std::string>* out = nullptr;
  std::string tag;
  // Needed only when removeSelf or removeOther is set, as On then uses it to unsubscribe.
  BattleEvent* event = nullptr;
  bool removeSelf = false;
  Recorder* removeOther = nullptr;
  // Records first and removes afterwards, so the call that causes a removal still shows in the
  // output.
  void On(int v) {
    out->push_back(tag + std::to_string(v));
    if (removeSelf) event->Remove(*this, &Recorder::On);
    if (removeOther) event->Remove(*removeOther, &Recorder::On);
  }
  // A second operation on the same object, marked with an "o": tag "a" and value 8 give "ao8" here
  // and "a8" from On.
  void Other(int v) { out->push_back(tag + "o" + std::to_string(v)); }
};

// Each row ties an event to the method that should raise it, through pointers to members, so one
// body checks all the pairs and a method wired to the wrong event would leave the list empty.
TEST_F(AttackRegistry, TheFiveEventsReachTheirSubscribersInOrderWithTheirInteger) {
  GameEvents& hub = *GameEvents::i;
  struct Case {
    const char* name;
    BattleEvent GameEvents::*event;
    void (GameEvents::*raise)(int);
  };
  const std::vector<Case> cases = {
      {"onAttackLayerSetUp", &GameEvents::onAttackLayerSetUp, &GameEvents::AttackLayerSetUp},
      {"OnPlayerDamaged", &GameEvents::OnPlayerDamaged, &GameEvents::PlayerDamaged},
      {"OnPlayerPrisonHit", &GameEvents::OnPlayerPrisonHit, &GameEvents::PlayerPrisonHit},
      {"OnPlayerPrisonTrap", &GameEvents::OnPlayerPrisonTrap, &GameEvents::PlayerPrisonTrap},
      {"onSummonedInOpp", &GameEvents::onSummonedInOpp, &GameEvents::SummonedInOpp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    auto* a = runtime.CreateObject("A")->AddComponent<Recorder>();
    auto* b = runtime.CreateObject("B")->AddComponent<Recorder>();
    a->out = b->out = &got;
    a->tag = "a";
    b->tag = "b";
    BattleEvent& e = hub.*c.event;
    // b subscribes before a, although a was created first and sorts first. The expected "b8",
    // "a8", "ao8" can thus come only from the order of subscription.
    e.Add(*b, &Recorder::On);
    e.Add(*a, &Recorder::On);
    e.Add(*a, &Recorder::Other);
    (hub.*c.raise)(8);
    EXPECT_EQ(got, (std::vector<std::string>{"b8", "a8", "ao8"}));

    // Removing compares the object and the operation.
    e.Remove(*a, &Recorder::On);
    // After removing a's On, its Other must still be called, so a removal that matched the object
    // alone would lose "ao9".
    got.clear();
    (hub.*c.raise)(9);
    EXPECT_EQ(got, (std::vector<std::string>{"b9", "ao9"}));
    e.Clear();
    got.clear();
    (hub.*c.raise)(1);
    EXPECT_TRUE(got.empty()) << "no subscriber, nothing happens";
  }
}

// In the first raise a drops itself and b drops c, yet c is still called, so removals take effect
// from the next raise on. That second raise reaches b alone.
TEST_F(AttackRegistry, ARaiseReachesEverySubscriberEvenWhenOneRemovesItselfOrAnother) {
  BattleEvent& e = GameEvents::i->OnPlayerPrisonTrap;
  std::vector<std::string> got;
  auto* a = runtime.CreateObject("A")->AddComponent<Recorder>();
  auto* b = runtime.CreateObject("B")->AddComponent<Recorder>();
  auto* c = runtime.CreateObject("C")->AddComponent<Recorder>();
  for (auto* r : {a, b, c}) {
    r->out = &got;
    r->event = &e;
    e.Add(*r, &Recorder::On);
  }
  // The tags may be set after subscribing, as On reads them only when it is called.
  a->tag = "a";
  b->tag = "b";
  c->tag = "c";
  a->removeSelf = true;
  b->removeOther = c;
  e.Raise(8);
  EXPECT_EQ(got, (std::vector<std::string>{"a8", "b8", "c8"})) << "the raise in progress reaches everyone";
  got.clear();
  e.Raise(9);
  // b still asks to remove c here, although c has already left. Removing an absent subscriber
  // changes nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"b9"}));

  // A subscriber whose object is gone is passed over.
  runtime.Destroy(&b->object());
  StepFrames(1);
  // The output is not cleared before this raise, so the unchanged "b9" shows that nothing was
  // added. The event needs no Remove call before a subscriber's object is destroyed.
  e.Raise(1);
  EXPECT_EQ(got, (std::vector<std::string>{"b9"}));
}

// The height depends on the category and on SummonOnCollider: a "shield" gets its effect at its
// own height, a "Fireball" 1.5 above it, and the same "Fireball" with SummonOnCollider set at its
// own height again.
TEST_F(AttackRegistry, DestroyAttackOfflineMakesTheCollisionEffectOnceAndRemovesTheAttack) {
  struct Case {
    const char* category;
    bool onCollider;
    float lift;  // the effect's height above the attack
  };
  for (Case c : {Case{"shield", false, 0.f}, Case{"Fireball", false, 1.5f}, Case{"Fireball", true, 0.f}}) {
    SCOPED_TRACE(std::string(c.category) + (c.onCollider ? " on collider" : ""));
    // The attack stands at y = 0, so the effect's y can be compared with the lift directly. Its
    // name stays "Shield" in every case; the category is what varies.
    engine::Object* shield = MakeAttack("Shield", kHost, 1, 5, {2, 0, 3});
    shield->GetComponent<Description>()->category = c.category;
    auto* summon = shield->AddComponent<SummonOnCollision>();
    summon->Create = Template("VantorPrefabs/AttackExplosion");
    summon->SummonOnCollider = c.onCollider;
    auto* config = shield->AddComponent<ConfigAttackLayer>();
    EXPECT_FALSE(config->playerWeak);
    config->DestroyAttack();
    // Counted before any frame runs: DestroyAttack makes the effect during the call, while the
    // attack itself is looked for one frame later.
    EXPECT_EQ(Count("AttackExplosion(Clone)"), 1);
    engine::Object* effect = runtime.Find("AttackExplosion(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().position().y, c.lift, 1e-5f);
    StepFrames(1);
    EXPECT_EQ(runtime.Find("Shield"), nullptr);
    // The effect would otherwise remain and be counted in the next case.
    runtime.Destroy(effect);
    StepFrames(1);
  }
}

// The parent has its layer before either child is made. CopyPatherLayer reads it inside
// AddComponent, so other components on that child can rely on the side from their first frame.
// CopyParentLayer leaves the child on layer 0 until its own first frame has run.
TEST_F(AttackRegistry, ChildrenTakeTheirParentsSideBeforeOrOnTheirFirstFrame) {
  engine::Object* attack = MakeAttack("Prison", kGuest, 1, 0);
  engine::Object* early = runtime.CreateObject("Early", &attack->transform());
  early->AddComponent<CopyPatherLayer>();
  EXPECT_EQ(early->layer, kGuest) << "CopyPatherLayer acts when the object is created";
  early->AddComponent<AddToAttackManager>();
  engine::Object* late = runtime.CreateObject("Late", &attack->transform());
  late->AddComponent<CopyParentLayer>();
  EXPECT_EQ(late->layer, 0);
  StepFrames(1);
  EXPECT_EQ(late->layer, kGuest) << "CopyParentLayer acts on its first frame";
  EXPECT_TRUE(Listed(AttacksManager::i->OpponentAttacks, early)) << "listed on the side it copied";
}

}  // namespace
}  // namespace vantor::testing
