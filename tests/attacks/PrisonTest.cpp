// The earth prison's timing and its answers to the battle events, and the ice prison's registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attacks/AttackFixture.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/MoveObject.h"
#include "attacks/PrisonController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Transform.h"

namespace vantor::testing {
namespace {

class Prison : public AttackFixture {
 protected:
  engine::Object* MakePrison(float delayRevert) {
    engine::Object* p = FromTemplate("VantorPrefabs/EarthPrison");
    p->layer = kHost;
    p->GetComponent<PrisonController>()->delayRevert = delayRevert;
    prison = p;
    return p;
  }
  // Which mover of every wall is enabled: "closing", "opening" or "resting" when all walls agree.
  std::string Walls() const {
    std::vector<std::string> seen;
    for (const auto& wall : prison->GetComponent<PrisonController>()->walls) {
      const auto movers = wall->GetComponents<MoveObject>();
      seen.push_back(movers[1]->enabled() ? "opening" : movers[0]->enabled() ? "closing" : "resting");
    }
    for (const std::string& s : seen)
      if (s != seen.front()) return "mixed";
    return seen.empty() ? "none" : seen.front();
  }
  bool ColliderOn() const { return prison->GetComponent<engine::BoxVolume>()->enabled(); }
  engine::Ref<engine::Object> prison;
};

TEST_F(Prison, NobodyCaughtTheWallsCloseThenOpenAndThePrisonGoes) {
  MakePrison(2.f);
  StepSeconds(0.9f);
  EXPECT_EQ(Walls(), "resting");
  StepSeconds(0.2f);
  EXPECT_EQ(Walls(), "closing");
  EXPECT_TRUE(ColliderOn());
  StepSeconds(1.f);
  EXPECT_EQ(Walls(), "opening");
  EXPECT_FALSE(ColliderOn());
  EXPECT_TRUE(log.Contains("Revert Walls"));
  StepSeconds(2.3f);
  EXPECT_TRUE(Alive(prison));
  StepSeconds(0.3f);
  EXPECT_FALSE(Alive(prison)) << "gone 2.5 s after opening";
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 0) << "an opened prison leaves quietly";
}

// With the default timing the walls' closing and opening calls fall due on the same frame; they
// must run in the order they were scheduled, or the opening would be undone by a late closing.
TEST_F(Prison, ClosingAndOpeningDueTogetherRunInTheirScheduledOrder) {
  std::vector<std::string> steps;
  const auto id = PrisonController::onPrisonEvent.AddListener(
      [&](engine::Object&, std::string_view step) { steps.emplace_back(step); });
  MakePrison(PrisonController::kStartMoves);
  StepSeconds(PrisonController::kStartMoves + 0.1f);
  PrisonController::onPrisonEvent.RemoveListener(id);

  EXPECT_EQ(steps, (std::vector<std::string>{"closes", "opens"}));
  for (const auto& wall : prison->GetComponent<PrisonController>()->walls) {
    const auto movers = wall->GetComponents<MoveObject>();
    ASSERT_GE(movers.size(), 2u);
    EXPECT_FALSE(movers[0]->enabled()) << "the closing mover is off again";
    EXPECT_TRUE(movers[1]->enabled()) << "the wall is on its opening mover";
  }
}

TEST_F(Prison, ACaughtFighterKeepsTheWallsClosedUntilItIsHurt) {
  MakePrison(1.5f);
  StepSeconds(1.1f);
  GameEvents::i->PlayerPrisonTrap(kGuest);
  StepSeconds(1.f);
  EXPECT_EQ(Walls(), "closing") << "holding";
  EXPECT_FALSE(ColliderOn());
  GameEvents::i->PlayerDamaged(kHost);  // the owner's own damage does not free the prisoner
  StepFrames(2);
  EXPECT_TRUE(Alive(prison));
  // One hit raises the damage event twice: one burst.
  GameEvents::i->PlayerDamaged(kGuest);
  GameEvents::i->PlayerDamaged(kGuest);
  StepFrames(2);
  EXPECT_FALSE(Alive(prison));
  EXPECT_EQ(Count("AttackExplosion(Clone)"), 1);
}

TEST_F(Prison, EndingsBeforeTheWallsMove) {
  struct Case {
    const char* name;
    void (*act)(engine::Object& prison);
    bool explodes;
  };
  const std::vector<Case> cases = {
      {"owner hit before the walls move",
       [](engine::Object& p) { p.GetComponent<ConfigAttackLayer>()->playerWeak = true; }, false},
      {"a prison hit anywhere", [](engine::Object&) { GameEvents::i->PlayerPrisonHit(kHost); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePrison(1.f);
    StepSeconds(0.5f);
    c.act(*prison);
    StepSeconds(0.6f);
    EXPECT_FALSE(Alive(prison));
    EXPECT_EQ(Count("AttackExplosion(Clone)"), c.explodes ? 1 : 0);
    StepSeconds(1.f);
  }
}

TEST_F(Prison, OnlyTheFirstIcePrisonIsRegisteredAndOnlyItsOwnerEndsIt) {
  engine::Ref<engine::Object> first = FromTemplate("VantorPrefabs/IcePrison");
  first->layer = kHost;
  StepFrames(1);
  engine::Ref<engine::Object> second = FromTemplate("VantorPrefabs/IcePrison");
  second->layer = kGuest;
  StepFrames(2);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  EXPECT_EQ(IcePrisonController::i.get(), first->GetComponent<IcePrisonController>());
  EXPECT_EQ(second->GetComponent<IcePrisonController>(), nullptr) << "the component goes, the object stays";
  EXPECT_TRUE(Alive(second));

  // A water fighter's own hit reaction ends its own ice prison only.
  const auto hitFighter = [&](int layer) {
    engine::Object* f = runtime.CreateObject("Fighter");
    f->layer = layer;
    auto* anim = f->AddComponent<engine::StateMachine>();
    std::string error;
    anim->asset = engine::StateMachineAsset::Load("Fighter/Water", error);
    StepFrames(1);
    anim->Play("hit1");
    StepFrames(1);
  };
  hitFighter(kGuest);
  EXPECT_TRUE(Alive(first));
  hitFighter(kHost);
  StepFrames(1);
  EXPECT_FALSE(Alive(first));
  EXPECT_EQ(Count("IceBurst(Clone)"), 1) << "its final burst";
  EXPECT_TRUE(Alive(second));
}

}  // namespace
}  // namespace vantor::testing
