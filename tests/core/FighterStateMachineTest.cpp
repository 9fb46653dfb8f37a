// The fighter state machine driven through its parameters, as the human input, the CPU and the
// hit logic drive it: "Attack" with a direction and attack set, "Jump" with and without a
// direction, the triggers, the awakening and its no-delay cancel, the taunt's set switch, and the
// way back to "Movement" from every attack and reaction.
#include <gtest/gtest.h>

#include "core/AnimatorStatesManager.h"
#include "core/FighterFixture.h"

namespace vantor {
namespace {

// Puts one spawned fighter into a situation by writing parameters or playing a state, steps the
// runtime, and checks where the state machine goes. SetUp supplies a fighter that rests in
// Movement, and the loops over cases reuse it, so a case has to bring it back to Movement or
// rebind the machine before the next one starts. Heading is read one frame after a parameter
// changes, while the cross-fade may still be running. State is read once the fighter should have
// arrived.
class FighterStateMachine : public testing::FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    fighter = Spawn("Sora", {0.f, 0.f, 0.f}, true);
    // A fatal failure in SetUp keeps googletest from running the test body, which is why the tests
    // use the fighter without checking it again.
    ASSERT_NE(fighter, nullptr);
    ASSERT_EQ(State(fighter), "Movement");
  }
  engine::StateMachine& anim() { return Anim(fighter); }
  // Vertical 1 means up and horizontal 1 means right: (0, -1) leads to LeftAttack in the first
  // test.
  void Direction(float vertical, float horizontal) {
    anim().SetFloat("Vertical", vertical);
    anim().SetFloat("Horizontal", horizontal);
  }
  void AttackSet(int value) {
    // Each attack-set parameter gets the same value, so the set holds whichever direction the
    // attack takes.
    for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) anim().SetInteger(p, value);
  }
  // Both conditions are needed. Just after an attack is triggered the current state can still be
  // Movement while the fade out of it runs, and a check of the name alone would end the wait at
  // once.
  bool BackToMovement(float limit) {
    return StepUntil([&] { return State(fighter) == "Movement" && !anim().IsInTransition(0); }, limit);
  }
  engine::Object* fighter = nullptr;
};

TEST_F(FighterStateMachine, AttackPlaysTheDirectionsAttackOfTheCurrentSet) {
  struct Case {
    float vertical, horizontal;
    int set;
    const char* state;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, "BasicAttack"},  {0, 0, 1, "BasicAttack2"}, {1, 0, 0, "UpAttack"},
      {1, 0, 1, "UpAttack2"},    {-1, 0, 0, "DownAttack"},  {-1, 0, 1, "DownAttack2"},
      {0, -1, 0, "LeftAttack"},  {0, -1, 1, "LeftAttack2"}, {0, 1, 0, "RightAttack"},
      {0, 1, 1, "RightAttack2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Direction(c.vertical, c.horizontal);
    AttackSet(c.set);
    anim().SetBool("Attack", true);
    StepFrames(1);
    EXPECT_EQ(Heading(fighter), c.state);
    // Lowered before the wait, so that the flag cannot start another attack when the fighter
    // reaches Movement.
    anim().SetBool("Attack", false);
    ASSERT_TRUE(BackToMovement(3.f));
    EXPECT_FALSE(anim().GetBool("Stunned")) << "Movement clears the stun of the attack";
  }
}

TEST_F(FighterStateMachine, AStunnedFighterDoesNotAttackOrDodge) {
  anim().SetBool("Stunned", true);
  anim().SetBool("Attack", true);
  anim().SetBool("Jump", true);
  StepFrames(10);
  // Heading would also show a fade that has only just begun, so neither flag may even start a
  // transition.
  EXPECT_EQ(Heading(fighter), "Movement");
}

TEST_F(FighterStateMachine, JumpWithoutDirectionHoldsTheBlockAndWithOneDodges) {
  anim().SetBool("Jump", true);
  StepSeconds(3.f);
  EXPECT_EQ(State(fighter), "Block") << "the block is held while the flag stays raised";
  anim().SetBool("Jump", false);
  ASSERT_TRUE(BackToMovement(1.f));

  struct Case {
    float vertical, horizontal;
    const char* state;
  };
  for (const Case& c : std::vector<Case>{{1, 0, "roll"}, {-1, 0, "BackFlip"}, {0, 1, "JumpR"}, {0, -1, "JumpL"}}) {
    SCOPED_TRACE(c.state);
    // Direction and flag are both in place before the frame steps. With no direction the same flag
    // leads to Block, as above.
    Direction(c.vertical, c.horizontal);
    anim().SetBool("Jump", true);
    StepFrames(1);
    EXPECT_EQ(Heading(fighter), c.state);
    anim().SetBool("Jump", false);
    ASSERT_TRUE(BackToMovement(2.f));
  }
}

TEST_F(FighterStateMachine, ABlockedHitReturnsToTheBlockWhileItIsHeld) {
  anim().SetBool("Jump", true);
  StepFrames(5);
  anim().Play("BlockHit");
  // The hit has to be on its way back to Block by now, and Heading accepts a fade that is still
  // running.
  StepSeconds(0.7f);
  EXPECT_EQ(Heading(fighter), "Block");
  anim().SetBool("Jump", false);
  EXPECT_TRUE(BackToMovement(1.f));
}

TEST_F(FighterStateMachine, TriggersPlayTheirStatesFromAnyState) {
  struct Case {
    const char* trigger;
    int numSpecials;
    const char* state;
  };
  // "Special" is listed twice because NumSpecials chooses its target: 0 leads to Awakening, 1 to
  // Special.
  const std::vector<Case> cases = {
      {"Hit", 0, "hit1"},          {"Falling", 0, "Falling"}, {"Death", 0, "Death"},
      {"Freeze", 0, "Freeze"},     {"Block", 0, "Block"},     {"Special", 0, "Awakening"},
      {"Special", 1, "Special"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " -> " + c.state);
    // Resets the machine, so that the state reached by the case before, such as Death, does not
    // carry over.
    anim().Rebind();
    StepFrames(1);
    anim().SetInteger("NumSpecials", c.numSpecials);
    anim().SetTrigger(c.trigger);
    StepFrames(1);
    EXPECT_EQ(Heading(fighter), c.state);
  }
}

TEST_F(FighterStateMachine, EveryAttackAndReactionReturnsToMovement) {
  // Each played on its own, from its start, as the hit logic and the network copy play them.
  for (std::string_view state : AnimatorStatesManager::kStates) {
    // Movement is the goal itself, while Block and the dances are held states with tests of their
    // own.
    if (state == "Movement" || state == "Block" || state.starts_with("dance")) continue;
    SCOPED_TRACE(std::string(state));
    anim().Play(state);
    StepFrames(1);
    // Stops here if Play had no effect: the fighter would still be in Movement and the wait below
    // would pass without testing anything.
    ASSERT_EQ(State(fighter), state);
    EXPECT_TRUE(BackToMovement(8.f));
    EXPECT_FALSE(anim().GetBool("Stunned"));
  }
}

TEST_F(FighterStateMachine, DancesAndDeathHoldUntilTheBattleEnds) {
  for (const char* state : {"dance 1", "dance 9", "Death"}) {
    SCOPED_TRACE(state);
    anim().Play(state);
    StepSeconds(5.f);
    EXPECT_EQ(State(fighter), state);
  }
  EXPECT_TRUE(fighter->GetComponent<AnimatorStatesManager>()->death) << "the Death state's hook";
}

TEST_F(FighterStateMachine, TheAwakeningStartsTheAuraAndNoDelayCutsAttacksShort) {
  auto* hub = fighter->GetComponent<AnimatorStatesManager>();
  // Without the awakening an attack runs its whole clip.
  anim().SetBool("Attack", true);
  StepFrames(1);
  anim().SetBool("Attack", false);
  // Has to be read during the fade, while the attack is still the next state and not yet the
  // current one.
  const float fullLength = anim().GetNextStateInfo(0).length;
  float elapsed = 0.f;
  // Time is counted in whole frames and capped at 3 s, so a machine that never returns cannot hang
  // the test. The frame that started the attack is left out in both measurements.
  while (!(State(fighter) == "Movement" && !anim().IsInTransition(0)) && elapsed < 3.f) {
    runtime.Step(kFrame);
    elapsed += kFrame;
  }
  EXPECT_GE(elapsed, fullLength);

  // NumSpecials is not written in this test, so its starting value must be the one that leads to
  // Awakening.
  anim().SetTrigger("Special");
  ASSERT_TRUE(StepUntil([&] { return hub->awakening; }, 3.f)) << "AwakeningStart of the Awakening clip";
  ASSERT_TRUE(BackToMovement(3.f));
  anim().SetBool("Attack", true);
  StepFrames(1);
  anim().SetBool("Attack", false);
  elapsed = 0.f;
  while (!(State(fighter) == "Movement" && !anim().IsInTransition(0)) && elapsed < 3.f) {
    runtime.Step(kFrame);
    elapsed += kFrame;
  }
  // The margin keeps small timing differences from passing: an attack of 1 s would have to be over
  // in less than 0.75 s.
  EXPECT_LT(elapsed, fullLength * 0.75f) << "NoDelay returns an awakened fighter to Movement early";
}

TEST_F(FighterStateMachine, TheTauntSwitchesTheAttackSet) {
  anim().Play("Taunt2");
  ASSERT_TRUE(BackToMovement(3.f));
  // Set 1 is the one that gives the attacks ending in "2" in the first test.
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(anim().GetInteger(p), 1) << p;
}

}  // namespace
}  // namespace vantor
