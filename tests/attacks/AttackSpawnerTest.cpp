// The attack-side spawners: the timed follow-up and its refusals, objects created in the attack's
// own axes, the repeating spawners (a zero period creates once, never spins), the child turned by
// an angle, the attack that moves onto the opposing fighter when announced, creations on contact
// and at the end, and no creation while a scene is torn down.
#include <gtest/gtest.h>

#include <memory>

#include "attacks/SumonByTime.h"
#include "attacks/SumonInOpponent.h"
#include "engine/assets/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"
#include "attacks/MoverFixture.h"

namespace vantor::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A template of one plain object named `name`, optionally on `layer`.
engine::TemplateRef Plain(const char* name, int layer = 0) {
  // Builds the template in memory with no components, so the tests need no asset for it. Instances
  // are found as "<name>(Clone)", and the given layer is what an instance keeps unless a spawner
  // changes it.
  nlohmann::json root = {{"name", name}, {"layer", layer}, {"components", nlohmann::json::array()}};
  return std::make_shared<const engine::Template>(std::string("Test/") + name, root, name);
}

class AttackSpawners : public MoverFixture {};

// The follow-up is refused when the attack is weak or struck and the matching ignore flag is set,
// or when it stands 28 from the centre. A refusal also skips the attack's own end, although
// destroyAfterSumon is set throughout. The first case has both flags set but is neither weak nor
// struck, so the flags alone refuse nothing.
TEST_F(AttackSpawners, TheTimedFollowUpIsRefusedWhenWeakStruckOrOutsideTheArena) {
  struct Case {
    const char* what;
    Vector3 at;
    bool weak, struck, ignoreWeak, ignoreStruck, attack, copyRotation;
    bool created;
    // Read only when something was created, so the 0 in the refused cases is just a filler.
    int layer;
    bool destroyed;
  };
  const Case cases[] = {
      {"plain, on its template's layer", {0, 0, 0}, false, false, true, true, false, true, true, 3, true},
      {"attack: on the attack's layer", {0, 0, 0}, false, false, false, false, true, true, true, kHost, true},
      {"weak with ignoreIfWeak", {0, 0, 0}, true, false, true, false, true, true, false, 0, false},
      {"weak without ignoreIfWeak", {0, 0, 0}, true, false, false, false, true, true, true, kHost, true},
      {"struck with ignoreIfCollides", {0, 0, 0}, false, true, false, true, true, true, false, 0, false},
      {"28 from the centre: nothing, not even the end", {0, 0, 28}, false, false, false, false, true, true, false, 0,
       false},
      {"unrotated without copyParentRotation", {0, 0, 0}, false, false, false, false, true, false, true, kHost, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* wave = Attack("Wave", kHost, c.at, Quaternion::Euler(0, 90, 0));
    auto* box = wave->AddComponent<engine::BoxVolume>();
    box->isTrigger = true;
    // A struck attack is represented by its own volume being switched off, which is the state that
    // ignoreIfCollides reacts to.
    box->SetEnabled(!c.struck);
    auto* s = wave->AddComponent<SumonByTime>();
    s->create = Plain("Second", 3);
    s->time = 0.1f;
    s->ignoreIfWeak = c.ignoreWeak;
    s->ignoreIfCollides = c.ignoreStruck;
    s->attack = c.attack;
    s->copyParentRotation = c.copyRotation;
    s->destroyAfterSumon = true;
    if (c.weak) Weaken(wave);
    // Taken before the frames run, because destroyAfterSumon may remove the wave and leave the raw
    // pointer unusable.
    engine::Ref<engine::Object> kept(wave);
    Wake(wave);
    // With 51 frames to about 1 s, as in the repeating test below, 8 frames are about 0.16 s and
    // so outlast the 0.1 s delay.
    Frames(8);
    engine::Object* second = Find("Second(Clone)");
    ASSERT_EQ(second != nullptr, c.created);
    if (second) {
      EXPECT_EQ(second->layer, c.layer);
      const Quaternion expected = c.copyRotation ? Quaternion::Euler(0, 90, 0) : Quaternion::identity();
      // The absolute value is needed because a quaternion and its negative are the same rotation.
      // A follow-up that wrongly kept or lost the 90 degree turn would give about 0.71 instead of
      // 1.
      EXPECT_NEAR(std::fabs(Quaternion::Dot(second->transform().rotation(), expected)), 1.f, 1e-4f);
      // Removed at once, so that the search in the next case can't find this one.
      runtime.DestroyImmediately(second);
    }
    // A refused follow-up must leave the wave alive, and a created one must leave it gone or about
    // to go.
    EXPECT_EQ(!kept || kept->destroyPending(), c.destroyed);
    if (kept) runtime.DestroyImmediately(kept.get());
  }
}

// The turn of 90 degrees points the attack's forward along +x, so the offset {0, 1, 2} becomes {2,
// 1, 0}, and added to {1, 0, 1} gives {3, 1, 1}. In world axes it would have been {1, 1, 3}. The
// template is on layer 0, so the guest's layer can come only from the attack.
TEST_F(AttackSpawners, CreateObjectPlacesInTheAttacksAxesOnItsSideUnlessWeak) {
  for (bool weak : {false, true}) {
    SCOPED_TRACE(weak ? "weak" : "strong");
    engine::Object* a = Attack("Gust", kGuest, {1, 0, 1}, Quaternion::Euler(0, 90, 0));
    auto* c = a->AddComponent<CreateObject>();
    c->obj = Plain("Follow");
    c->delay = 0.1f;
    c->addPosition = {0, 1, 2};
    if (weak) Weaken(a);
    Wake(a);
    Frames(8);
    engine::Object* made = Find("Follow(Clone)");
    ASSERT_EQ(made != nullptr, !weak);
    if (made) {
      EXPECT_TRUE(Near(made->transform().position(), {3, 1, 1})) << "2 along its forward (+x), 1 up";
      EXPECT_EQ(made->layer, kGuest);
      runtime.DestroyImmediately(made);
    }
    runtime.DestroyImmediately(a);
  }
}

// The delay sets the first creation and the time the gap between later ones, so the sixth drop
// would be due at 1.1 s, after the frames run here. The second spawner shares the object to show
// that a zero interval neither repeats nor holds up its neighbour.
TEST_F(AttackSpawners, RepeatingSpawnersCreateEachPeriodAndAZeroPeriodOnce) {
  engine::Object* rain = Attack("Rain", kHost);
  auto* byTime = rain->AddComponent<CreateByTime>();
  byTime->creation = Plain("Drop");
  byTime->delay = 0.1f;
  byTime->time = 0.2f;
  auto* spawner = rain->AddComponent<ObjectSpawner>();
  spawner->obj = Plain("Spark");
  spawner->interval = 0.f;
  Wake(rain);
  Frames(51);  // 1 s
  EXPECT_EQ(Count("Drop(Clone)"), 5) << "at 0.1, 0.3, 0.5, 0.7 and 0.9 s";
  EXPECT_EQ(Count("Spark(Clone)"), 1) << "a period of 0 creates once";
}

// The rotation offset turns the child without turning its position offset: {1, 0, 0} plus {0, 0,
// 2} gives {1, 0, 2}. Taken along the turned axes, the same offset would have led to {3, 0, 0}.
TEST_F(AttackSpawners, AChildAttackTurnedByItsOffsetFacesTheNewWay) {
  engine::Object* a = Attack("Split", kGuest, {1, 0, 0});
  auto* child = a->AddComponent<SumonChildAtk>();
  child->atkTemplate = Plain("Shard");
  child->offset = {0, 0, 2};
  child->rotationOffset = {0, 90, 0};
  Wake(a);
  Frames(2);
  engine::Object* shard = Find("Shard(Clone)");
  ASSERT_NE(shard, nullptr);
  EXPECT_TRUE(Near(shard->transform().forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(shard->transform().position(), {1, 0, 2})) << "offset in world axes";
  EXPECT_EQ(shard->layer, kGuest);
}

// SumonInOpponent waits for the layer event that carries its own instance id, moves within that
// call and then reports through onSummonedInOpp. SpawOnOponnent needs no announcement and moves
// after a short wait.
TEST_F(AttackSpawners, AnAnnouncedAttackMovesOntoTheOpponentAndAnUnannouncedOneStays) {
  Fighters({0, 0, 0}, {4, 0, 6});
  int moved = 0;
  struct Counter : engine::Component {
    int* n = nullptr;
    void Seen(int) { ++*n; }
  };
  auto* counter = runtime.CreateObject("Listener")->AddComponent<Counter>();
  counter->n = &moved;
  GameEvents::i->onSummonedInOpp.Add(*counter, &Counter::Seen);

  engine::Object* announced = Attack("Hand", kHost);
  announced->AddComponent<SumonInOpponent>();
  Wake(announced);
  // Same name, layer and component as the first one, so the id is the only thing that tells them
  // apart.
  engine::Object* other = Attack("Hand", kHost);
  other->AddComponent<SumonInOpponent>();
  Wake(other);
  GameEvents::i->AttackLayerSetUp(announced->instanceId());
  // No frame has run since the announcement, so the move happens inside the raise.
  EXPECT_TRUE(Near(announced->transform().position(), {4, 0, 6}));
  EXPECT_TRUE(Near(other->transform().position(), {0, 0, 0})) << "another id leaves it";
  EXPECT_EQ(moved, 1);
  GameEvents::i->AttackLayerSetUp(announced->instanceId());
  EXPECT_EQ(moved, 1) << "once only";

  engine::Object* late = Attack("Mark", kGuest);
  late->AddComponent<SpawOnOponnent>();
  Wake(late);
  // About 0.06 s, still short of the 0.1 s wait, so the mark hasn't moved yet.
  Frames(3);
  EXPECT_TRUE(Near(late->transform().position(), {0, 0, 0}));
  // Both fighters move while the mark is still waiting. It must land where the host is at the end
  // of the wait, not where it stood at the start, and the guest's new place would expose a choice
  // of the wrong fighter.
  guest->transform().SetPosition({9, 9, 9});
  host->transform().SetPosition({-2, 0, 3});
  Frames(5);
  EXPECT_TRUE(Near(late->transform().position(), {-2, 0, 3})) << "0.1 s after its first frame";
}

TEST_F(AttackSpawners, ContactAndEndCreationsAndNoneDuringTeardown) {
  Fighters({0, 0, 0}, {0, 0, 3});
  // The fighter needs a volume here, as contact is what triggers the creation.
  guest->AddComponent<engine::BoxVolume>()->isTrigger = true;
  engine::Object* rock = Attack("Rock", kHost, {0, 0, 0});
  rock->AddComponent<engine::Body>()->isKinematic = true;
  rock->AddComponent<engine::SphereVolume>()->isTrigger = true;
  rock->AddComponent<sumonOnCollider>()->sumon = Plain("Dust");
  rock->AddComponent<SumonOnDestroy>()->obj = Plain("Splash");
  Wake(rock);
  Frames(2);
  EXPECT_EQ(Count("Dust(Clone)"), 0);
  // Moves the rock onto the guest, so the contact begins only now and the dust appears where the
  // rock is at that moment.
  rock->transform().SetPosition({0, 0, 3});
  Frames(2);
  engine::Object* dust = Find("Dust(Clone)");
  ASSERT_NE(dust, nullptr) << "on touching a data-card carrier";
  EXPECT_TRUE(Near(dust->transform().position(), {0, 0, 3}));
  // The ordinary, deferred removal: the splash is made as the rock goes at the end of the frame,
  // at the rock's last position.
  runtime.Destroy(rock);
  Frames(1);
  engine::Object* splash = Find("Splash(Clone)");
  ASSERT_NE(splash, nullptr) << "at its end";
  EXPECT_TRUE(Near(splash->transform().position(), {0, 0, 3}));

  engine::Object* doomed = Attack("Doomed", kHost);
  doomed->AddComponent<SumonOnDestroy>()->obj = Plain("Late");
  Wake(doomed);
  Frames(1);
  // The same component as on the rock, but removed immediately instead of at the end of a frame,
  // and this way it creates nothing.
  runtime.DestroyImmediately(doomed);  // as a scene unload does
  EXPECT_EQ(Count("Late(Clone)"), 0) << "nothing outlives the unloaded scene";
}

}  // namespace
}  // namespace vantor::testing
