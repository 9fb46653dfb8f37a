// The element shields of the classic fighters, raised and lowered by the block state's hooks, and
// the water side-shield flags the CPU reads.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "attacks/AttacksManager.h"
#include "attacks/ClassicShields.h"
#include "attacks/GameEvents.h"
#include "attacks/ShieldHooks.h"
#include "core/Description.h"
#include "core/FighterFixture.h"
#include "engine/core/Transform.h"

namespace vantor::testing {
namespace {

// Blocks with a real fighter of each element and checks that its shield follows the block state.
// Each case pairs a fighter with a predicate that reads the shield its own way: a child's scale, a
// child's state machine or a manager's flag. One parameterised test drives the fighter through
// Block, BlockHit and Movement and asks the predicate at each stage. Separate tests cover an
// element without a shield, a repeated raise, a missing child and the water side-shield flags.
struct ShieldCase {
  const char* fighter;
  // Whether the fighter's shield shows now.
  std::function<bool(engine::Object& fighter)> raised;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ShieldCase& c) { return os << c.fighter; }

// A missing child or state machine reads as a lowered shield, so a broken fighter fails the raised
// checks instead of crashing.
bool MachineOn(engine::Object& fighter, const char* child) {
  engine::Transform* t = fighter.transform().Find(child);
  auto* machine = t ? t->object().GetComponent<engine::StateMachine>() : nullptr;
  return machine && machine->GetBool("On");
}

// The scale checks ask for more than 0.9, so a shield counts as raised only when it is nearly full
// size.
const std::vector<ShieldCase> kShields = {
    {"Sora", [](engine::Object& f) {
       engine::Transform* s = f.transform().Find("AirShield");
       return s && s->object().activeSelf() && s->localScale().y > 0.9f;
     }},
    {"Vinea", [](engine::Object& f) { return MachineOn(f, "FrontShield"); }},
    {"Diana", [](engine::Object& f) { return MachineOn(f, "EarthShield"); }},
    {"Amon", [](engine::Object& f) { return f.GetComponent<ShieldMannager>()->On; }},
    {"Agata", [](engine::Object& f) { return f.GetComponent<LightShieldManager>()->On; }},
    {"Maya", [](engine::Object& f) { return f.transform().Find("LeafShield")->localScale().y > 0.9f; }},
    {"Raven", [](engine::Object& f) { return MachineOn(f, "ShadowHand"); }},
};

class ElementShield : public FighterFixture, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(ElementShield, TheBlockRaisesItBlockHitKeepsItAndLeavingTheBlockLowersIt) {
  const ShieldCase& c = GetParam();
  engine::Object* fighter = Spawn(c.fighter, {}, true);
  ASSERT_NE(fighter, nullptr);
  engine::StateMachine& anim = Anim(fighter);
  StepFrames(5);
  EXPECT_FALSE(c.raised(*fighter)) << "down before any block";

  // Holding "Jump" is what takes the fighter into Block; the second that follows lets the
  // transition and the shield's growth finish.
  anim.SetBool("Jump", true);
  StepSeconds(1.f);
  ASSERT_EQ(State(fighter), "Block");
  EXPECT_TRUE(anim.GetBool("Blocking"));
  EXPECT_TRUE(c.raised(*fighter));

  anim.Play("BlockHit");  // a blocked hit keeps the shield up
  StepFrames(2);
  EXPECT_TRUE(c.raised(*fighter));
  EXPECT_TRUE(anim.GetBool("Blocking"));

  anim.SetBool("Jump", false);  // back to moving, through "Movement"
  StepSeconds(2.f);
  EXPECT_EQ(State(fighter), "Movement");
  EXPECT_FALSE(anim.GetBool("Blocking"));
  EXPECT_FALSE(c.raised(*fighter));
}

// Must stay below kShields: ValuesIn copies the table during static initialisation, which runs in
// order within one source file. The fighter's name becomes the test name, so it has to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryElement, ElementShield, ::testing::ValuesIn(kShields),
                         [](const auto& info) { return std::string(info.param.fighter); });

class ShieldRules : public FighterFixture {};

TEST_F(ShieldRules, AnElementWithoutAShieldOnlySetsBlocking) {
  engine::Object* fighter = Spawn("Amon", {}, true);
  // The element is changed on a fighter that does own a fire shield, which shows that the data
  // card, not the attached component, decides which shield is raised.
  fighter->GetComponent<Description>()->element = "Metal";
  Anim(fighter).SetBool("Jump", true);
  StepSeconds(1.f);
  EXPECT_TRUE(Anim(fighter).GetBool("Blocking"));
  EXPECT_FALSE(fighter->GetComponent<ShieldMannager>()->On);
}

TEST_F(ShieldRules, FireShieldIgnoresASecondRaise) {
  engine::Object* fighter = Spawn("Amon", {}, true);
  auto* shield = fighter->GetComponent<ShieldMannager>();
  shield->shieldOn();
  // The sound is silenced by hand after the first raise, so if it is playing later, the second
  // raise must have restarted it.
  shield->sound->Stop();
  shield->shieldOn();
  EXPECT_FALSE(shield->sound->isPlaying()) << "no sound for a repeated raise";
}

TEST_F(ShieldRules, EarthShieldWithoutItsChildLogsAndStillBlocks) {
  engine::Object* fighter = runtime.CreateObject("Bare");
  auto* anim = fighter->AddComponent<engine::StateMachine>();
  std::string error;
  // The object gets the state machine asset because "Blocking" is one of its parameters, but no
  // children, so the shield lookup fails while the block flag can still be set.
  anim->asset = engine::StateMachineAsset::Load("Fighter/Earth", error);
  auto* shield = fighter->AddComponent<ShieldController>();
  StepFrames(1);
  shield->shieldOn();
  EXPECT_TRUE(anim->GetBool("Blocking"));
  EXPECT_TRUE(log.Contains("no state machine on child 3"));
}

TEST_F(ShieldRules, WaterSideShieldFlagsFollowTheirOwnShields) {
  runtime.CreateObject("AttacksManager")->AddComponent<AttacksManager>();
  engine::Object* fighter = Spawn("Vinea", {}, false);
  auto* shields = fighter->GetComponent<WaterShieldController>();
  const auto sideShield = [&](const char* name) {
    engine::Object* o = runtime.CreateObject(name);
    // The shield is matched to its fighter by layer as well as by name, and it must be listed in
    // AttacksManager to be found.
    o->layer = fighter->layer;
    AttacksManager::i->Add(*o);
    return o;
  };
  engine::Object* left = sideShield("WaterShieldLeft(Clone)");
  sideShield("WaterShieldRight(Clone)");
  // The flags are refreshed by a periodic check, so each wait has to be long enough to include
  // one.
  StepSeconds(0.6f);
  EXPECT_TRUE(shields->LeftShieldOn);
  EXPECT_TRUE(shields->RightShieldOn);
  // The left one goes: its flag falls at the next check although the right one is still listed.
  runtime.Destroy(left);
  StepSeconds(0.6f);
  EXPECT_FALSE(shields->LeftShieldOn);
  EXPECT_TRUE(shields->RightShieldOn);
}

}  // namespace
}  // namespace vantor::testing
