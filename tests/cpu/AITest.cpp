// The CPU opponent as the battle uses it: switched on and off through the opponent's component
// whichever copy is asked, its block and awakening members, the second special fired once, and
// its repeated calls started when it is enabled.
#include <gtest/gtest.h>

#include "core/FighterFixture.h"
#include "cpu/AI.h"
#include "cpu/AIToggle.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/core/Settings.h"

namespace vantor::testing {
namespace {

// Spawns two fighters, registers one as the main character and the other as the opponent, then
// calls the AI component's members and reads back its fields and the fighter's state machine. Both
// fighters carry an AI component, so a test can tell whether a call acted on the opponent's copy
// or on the player's. The registry has to be filled before the AI is used, because that is where
// the two roles are set. Frames are stepped only where start-up, a timer or a state change has to
// run.
class CpuOpponent : public FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    player = Spawn("Sora", {5.f, 0.f, 5.f}, true);
    cpu = Spawn("Amon", {-5.f, 0.f, -5.f}, false);
    Registry().MainCharacter = player;
    Registry().Opponent = cpu;
  }
  AI& Cpu() { return *cpu->GetComponent<AI>(); }
  AI& PlayersCopy() { return *player->GetComponent<AI>(); }

  engine::Object* player = nullptr;
  engine::Object* cpu = nullptr;
};

TEST_F(CpuOpponent, StartsDisabledWithItsDefaults) {
  EXPECT_FALSE(Cpu().enabled());
  EXPECT_EQ(Cpu().direction, 1);
  EXPECT_FALSE(Cpu().on);
  EXPECT_EQ(Cpu().atkType, AI::AttacksAI::none);
}

TEST_F(CpuOpponent, ManageAiAlwaysSwitchesTheOpponentsCpu) {
  Cpu().SetEnabled(true);
  // These frames let the newly enabled component start: only then are the player, both elements
  // and the two repeated calls in place.
  StepFrames(2);
  EXPECT_EQ(Cpu().player.get(), player);
  EXPECT_EQ(Cpu().cpuElement, "Fire");
  EXPECT_EQ(Cpu().playerElement, "Air");
  EXPECT_TRUE(Cpu().IsInvoking("NewAI"));
  EXPECT_TRUE(Cpu().IsInvoking("ChangeDirection"));

  PlayersCopy().ManageAI(true);  // asked on the player's copy: the opponent's switches
  EXPECT_TRUE(Cpu().on);
  EXPECT_FALSE(PlayersCopy().on);
  // All three are raised by hand and no frame follows, so the false readings below can only come
  // from `ManageAI(false)`.
  Cpu().moving = true;
  Cpu().blockActive = true;
  Anim(cpu).SetBool("Stunned", true);
  Cpu().ManageAI(false);
  EXPECT_FALSE(Cpu().on);
  EXPECT_FALSE(Cpu().moving);
  EXPECT_FALSE(Cpu().blockActive);
  EXPECT_FALSE(Anim(cpu).GetBool("Stunned")) << "switching off resets the state machine";
}

TEST_F(CpuOpponent, TheSecondSpecialFiresOnceAndTheAwakeningEndsAfterTwentyFiveSeconds) {
  Cpu().Special2();
  EXPECT_TRUE(Cpu().Special2Done);
  EXPECT_TRUE(Anim(cpu).GetBool("Special"));
  // No frame is stepped to use up the trigger, so it is cleared by hand. Otherwise the second call
  // would seem to have fired again.
  Anim(cpu).ResetTrigger("Special");
  Cpu().Special2();
  EXPECT_FALSE(Anim(cpu).GetBool("Special"));

  Cpu().blockActive = true;
  Cpu().DeactiveBlock();
  EXPECT_FALSE(Cpu().blockActive);

  Anim(cpu).SetInteger("NumSpecials", 0);
  Cpu().CPUAwakening();
  // Stops half a second short of the 25, and the next step ends at 25.5, so frame rounding cannot
  // tip either check.
  StepSeconds(24.5f);
  EXPECT_EQ(Anim(cpu).GetInteger("NumSpecials"), 0);
  StepSeconds(1.f);
  EXPECT_EQ(Anim(cpu).GetInteger("NumSpecials"), 1);
}

TEST_F(CpuOpponent, DirectionAndMoveDrawsStayInTheirRanges) {
  for (int k = 0; k < 200; ++k) {
    Cpu().ChangeDirection();
    EXPECT_GE(Cpu().direction, -1);
    EXPECT_LE(Cpu().direction, 1);
    Cpu().ChangeEasyMove();
    EXPECT_GE(Cpu().easyMove, 1);
    EXPECT_LE(Cpu().easyMove, 10);
  }
}

TEST_F(CpuOpponent, TheToggleShowsAndHidesByScale) {
  engine::Object* o = runtime.CreateObject("CPUToggle");
  auto* toggle = o->AddComponent<AIToggle>();
  toggle->ChangeVisibility(false);
  EXPECT_EQ(o->transform().localScale(), engine::Vector3::zero());
  toggle->ChangeVisibility(true);
  EXPECT_EQ(o->transform().localScale(), engine::Vector3::one());
}


TEST_F(CpuOpponent, TheActivateHookRaisesActiveOnTheAiOfTheMachinesObjectOrAParent) {
  std::string error;
  auto asset = engine::StateMachineAsset::Parse(nlohmann::json::parse(R"({
    "parameters": [ { "name": "Go", "type": "trigger" } ],
    "layers": [ { "name": "Base", "states": [
      { "name": "Idle", "length": 1, "loop": true, "transitions": [ { "to": "Act", "conditions": [ { "parameter": "Go" } ] } ] },
      { "name": "Act", "length": 1, "loop": true, "hooks": [ { "type": "ActivateAI" } ] } ] } ] })"),
                                                "test", "ActivateTest", error);
  ASSERT_TRUE(asset) << error;
  // The rig has no AI of its own and hangs under the opponent, so the hook has to climb to the
  // parent to find one.
  engine::Object* rig = runtime.CreateObject("Rig", &cpu->transform());
  auto* machine = rig->AddComponent<engine::StateMachine>();
  machine->asset = asset;
  StepFrames(2);
  EXPECT_FALSE(Cpu().Active);
  // The hook sits on "Act" alone and "Go" is the only way there, so `Active` has to stay false
  // until this trigger is taken.
  machine->SetTrigger("Go");
  StepFrames(2);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Act");
  EXPECT_TRUE(Cpu().Active);
  EXPECT_FALSE(PlayersCopy().Active);
}

}  // namespace
}  // namespace vantor::testing
