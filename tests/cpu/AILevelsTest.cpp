// The level routines against a real opponent fighter whose animation state and progress the test
// sets: the draws and windows of Lv1, the timed answers of Lv2 and Lv3 in the cases that matter,
// the special rule, the weak table, and the strongest matchup level's special.
#include <algorithm>

#include "core/AnimatorStatesManager.h"
#include "cpu/CpuFixture.h"

namespace vantor::testing {
namespace {

// The opponent, script, move list and accessors come from CpuFixture; this class adds a distance
// helper and a runner that checks the draws as well as the moves. A test sets up both fighters,
// calls Run and then reads moves, which stands for the last Run alone.
class CpuLevels : public CpuFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the next line already uses the CPU.
    CpuFixture::SetUp();
    // Going by the cases below, 1 is walking round and 0 is walking straight. Tests that need
    // another direction set it themselves before Run.
    Cpu().direction = 1;
  }
  // The opponent at distance `d` straight ahead of the CPU at the centre.
  void At(float d) { Place({0, 0, 0}, {0, 0, d}); }
  // Takes the level as a plain function pointer, so the entries of AITestAccess can be handed over
  // directly. The draws are used up in order. A leftover draw fails the case even if the moves
  // match, because it means that the level took another branch than the one the case describes.
  void Run(void (*level)(AI&), std::vector<int> draws) {
    Clear();
    Script(std::move(draws));
    level(Cpu());
    EXPECT_TRUE(script.empty()) << "draws left over";
  }
};

// The first draw picks the branch and a second one, where given, picks the attack: at distance 4
// the draws {0, 4} go to the attack and 4 gives UpAtk, while at distance 8 {1, 9} gives SideAtkR.
TEST_F(CpuLevels, Lv1DrawsItsMovesNearAndFar) {
  struct Case {
    const char* what;
    float d;
    const char* state;
    float t;
    bool opponentAttacking;
    std::vector<int> draws;
    Moves expected;
  };
  // Neighbouring rows pin the limits. With the draw 1 and an attacking opponent, progress 0.3
  // blocks while 0.1 and 0.6 do nothing, so the block window lies between those two. With the draw
  // 4, distance 10 still gives the back flip and 10.5 gives the roll.
  const std::vector<Case> cases = {
      {"near, 2: back flip", 4.f, "Movement", 0.f, false, {2}, {"BackFlip"}},
      {"near, 1, attacked inside the window: block", 4.f, "BasicAttack", 0.3f, true, {1}, {"Block"}},
      {"near, 1, attacked before the window: nothing", 4.f, "BasicAttack", 0.1f, true, {1}, {}},
      {"near, 1, attacked after the window: nothing", 4.f, "BasicAttack", 0.6f, true, {1}, {}},
      {"near, 1, not attacked: attack now", 4.f, "Movement", 0.f, false, {1, 1}, {"BasicAtk"}},
      {"near, 0: attack", 4.f, "Movement", 0.f, false, {0, 4}, {"UpAtk"}},
      {"far, 1: attack", 8.f, "Movement", 0.f, false, {1, 9}, {"SideAtkR"}},
      {"far, 2: attack", 8.f, "Movement", 0.f, false, {2, 6}, {"DownAtk"}},
      {"far, 3: sidestep", 8.f, "Movement", 0.f, false, {3}, {"Jump"}},
      {"far, 4 within 10: back flip", 10.f, "Movement", 0.f, false, {4}, {"BackFlip"}},
      {"far, 4 beyond 10: roll", 10.5f, "Movement", 0.f, false, {4}, {"Roll"}},
      {"far, 5: keeps walking", 8.f, "Movement", 0.f, false, {5}, {}},
      {"far, 49: keeps walking", 8.f, "Movement", 0.f, false, {49}, {}},
      {"frozen opponent: up attack, no draw", 4.f, "Freeze", 0.f, false, {}, {"UpAtk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(c.d);
    Opponent(c.state, c.t);
    // Written for each case, also when false, because the loop keeps using the same animator and a
    // flag left raised would turn the next case into an attacked one.
    PlayerAnim().SetBool("Attack", c.opponentAttacking);
    // A block left over from the case before would make the level stand still, as the next test
    // shows, and the case would record no move.
    Cpu().blockActive = false;
    // Starts at false so that the check after the run proves that the level itself set the CPU
    // walking.
    Cpu().moving = false;
    // Undoes the 1 from SetUp, otherwise the direction check below would pass without the level
    // doing anything.
    Cpu().direction = 0;
    Run(&AITestAccess::Lv1, c.draws);
    EXPECT_EQ(moves, c.expected);
    EXPECT_TRUE(Cpu().moving);
    EXPECT_EQ(Cpu().direction, 1) << "walking straight becomes walking round";
    // A block may have left a delayed DeactiveBlock call behind; dropping it keeps it from
    // reaching into a later case.
    Cpu().CancelInvoke("DeactiveBlock");
  }
}

// Both halves pass an empty list of draws, so a level has to leave before its first draw when the
// CPU is blocking or stunned.
TEST_F(CpuLevels, EveryLevelStandsWhileBlockingAndClearsItsControlsWhileStunned) {
  for (auto level : {&AITestAccess::Lv1, &AITestAccess::Lv2, &AITestAccess::Lv3}) {
    At(4.f);
    Cpu().moving = false;
    Cpu().blockActive = true;
    Run(level, {});
    EXPECT_TRUE(moves.empty());
    EXPECT_FALSE(Cpu().moving);

    Cpu().blockActive = false;
    Cpu().moving = true;
    // Raises the CPU's Attack flag so that there is something to clear. The move itself does not
    // show up in the expected list, because Run empties the record before calling the level.
    Cpu().BasicAtk();
    CpuAnim().SetBool("Stunned", true);
    Run(level, {});
    EXPECT_EQ(moves, Moves{"restore"}) << "only the controls are cleared";
    EXPECT_FALSE(CpuAnim().GetBool("Attack"));
    EXPECT_FALSE(Cpu().moving);
    // The same CPU goes on to the next level of the loop, whose blocking half must not start out
    // stunned.
    CpuAnim().SetBool("Stunned", false);
  }
}

// A row is chosen by the opponent's element, state, progress and distance together. For water's
// DownAttack2 at distance 6, progress 0.1 gives BasicAtk and then BackFlip, 0.5 gives BackFlip
// alone, and at distance 8 the same 0.5 gives Jump. The order of the expected moves counts.
TEST_F(CpuLevels, Lv2AnswersByTheOpponentsStateElementAndProgress) {
  struct Case {
    const char* what;
    std::string element;
    const char* state;
    float d, t;
    std::vector<int> draws;
    Moves expected;
  };
  // A leading 0 adds no move by itself, while 10 leads to an attack picked by the next draw. At
  // distance 4 a further draw is taken: 2 is the back flip, and 1 asks for an attack, so {0, 1, 5}
  // ends in UpAtk.
  const std::vector<Case> cases = {
      {"shadow right attack, fast counter window", "Shadow", "RightAttack", 8.f, 0.2f, {0}, {"BasicAtk"}},
      {"shadow right attack, later: nothing", "Shadow", "RightAttack", 8.f, 0.5f, {0}, {}},
      {"shadow left attack, counter only", "Shadow", "LeftAttack", 8.f, 0.2f, {0}, {"BasicAtk"}},
      {"shadow left attack, roll", "Shadow", "LeftAttack", 8.f, 0.5f, {0}, {"Roll"}},
      {"shadow left attack far: attack now", "Shadow", "LeftAttack", 12.f, 0.5f, {0, 3}, {"BasicAtk"}},
      {"water down attack 2 at 6, early", "Water", "DownAttack2", 6.f, 0.1f, {0}, {"BasicAtk", "BackFlip"}},
      {"water down attack 2 at 6, late", "Water", "DownAttack2", 6.f, 0.5f, {0}, {"BackFlip"}},
      {"water down attack 2 at 8", "Water", "DownAttack2", 8.f, 0.5f, {0}, {"Jump"}},
      {"up attack 2, three windows", "Earth", "UpAttack2", 8.f, 0.05f, {0}, {"BasicAtk"}},
      {"up attack 2, last window", "Earth", "UpAttack2", 8.f, 0.9f, {0, 1}, {"BasicAtk"}},
      {"fire up attack near: back flip", "Fire", "UpAttack", 8.f, 0.2f, {0}, {"BackFlip"}},
      {"air basic attack, walking round: nothing", "Air", "BasicAttack", 8.f, 0.5f, {0}, {}},
      {"light side attack near: block", "Light", "LeftAttack", 5.5f, 0.2f, {0}, {"Block"}},
      {"fire side attack 2 far: roll", "Fire", "RightAttack2", 15.f, 0.5f, {0}, {"Roll"}},
      {"jump: attack early", "Air", "JumpL", 8.f, 0.4f, {0, 1}, {"BasicAtk"}},
      {"draw 10: attack, nothing else", "Air", "BasicAttack", 8.f, 0.5f, {10, 1}, {"BasicAtk"}},
      {"near: back flip on 2", "Air", "BasicAttack", 4.f, 0.5f, {0, 2}, {"BackFlip"}},
      {"near: attack on 1", "Air", "BasicAttack", 4.f, 0.5f, {0, 1, 5}, {"UpAtk"}},
      {"frozen opponent", "Air", "Freeze", 8.f, 0.5f, {0}, {"UpAtk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(c.d);
    // playerElement describes the opponent; the CPU's own element is held apart in cpuElement.
    Cpu().playerElement = c.element;
    Opponent(c.state, c.t);
    Cpu().blockActive = false;
    Run(&AITestAccess::Lv2, c.draws);
    EXPECT_EQ(moves, c.expected);
    Cpu().CancelInvoke("DeactiveBlock");
  }
}

// The Weak flag alone does not turn the CPU. With it raised, UpAttack2 and Movement change the
// direction from 1 to 0, but DownAttack leaves it at 1; UpAttack2 without the flag leaves it too.
TEST_F(CpuLevels, Lv2TurnsStraightAtAWeakOpponentAfterRowsThatLetIt) {
  struct Case {
    const char* state;
    bool weak;
    int direction;
  };
  for (const Case& c : std::vector<Case>{{"UpAttack2", true, 0}, {"UpAttack2", false, 1}, {"Movement", true, 0},
                                         {"DownAttack", true, 1}}) {
    SCOPED_TRACE(std::string(c.state) + (c.weak ? " weak" : ""));
    At(8.f);
    // Needed in each round, since the first case ends with 0 and the second expects 1.
    Cpu().direction = 1;
    Cpu().playerElement = "Earth";
    Opponent(c.state, 0.2f);
    PlayerAnim().SetBool("Weak", c.weak);
    Run(&AITestAccess::Lv2, {0});
    EXPECT_EQ(Cpu().direction, c.direction);
  }
}

TEST_F(CpuLevels, AFireCpuAfterItsAwakeningUsesItsSecondSpecialWhenCharged) {
  // This flag and the count of one special below put the CPU in the state after its awakening,
  // which the second special depends on.
  Cpu().SpecialDone = true;
  CpuAnim().SetInteger("NumSpecials", 1);
  At(8.f);
  Opponent("Movement", 0.f);
  CpuMeter().specialCharge = 10.f;
  Run(&AITestAccess::Lv2, {0});
  EXPECT_EQ(moves, Moves{}) << "a charge of 10 is not enough";

  CpuMeter().specialCharge = 11.f;
  // No draw is scripted here: the special comes before the draw that the run with a charge of 10
  // still took.
  Run(&AITestAccess::Lv2, {});
  EXPECT_EQ(moves, Moves{"Special2"});
  // Using the special sets the meter far below zero instead of emptying it, so the charge has to
  // climb from -100 to above 10 before the condition holds again.
  EXPECT_FLOAT_EQ(CpuMeter().specialCharge, -100.f);

  // Any element, with the opponent weak.
  Cpu().cpuElement = "Water";
  // Lowered and recharged by hand, so that the second use starts from the same state as the first.
  Cpu().Special2Done = false;
  CpuMeter().specialCharge = 11.f;
  PlayerAnim().SetBool("Weak", true);
  // In this scene Lv3 uses up one draw on the way to the special, unlike the Lv2 run above.
  Run(&AITestAccess::Lv3, {0});
  EXPECT_EQ(moves, Moves{"Special2"});
}

// The first run repeats the Shadow LeftAttack row of the Lv2 table and has to give the same roll.
// The second uses a state that Lv3 answers for other elements with a block or a sidestep, so the
// empty list shows that its own table was not consulted.
TEST_F(CpuLevels, Lv3AgainstAShadowOpponentIsLv2) {
  Cpu().playerElement = "Shadow";
  At(8.f);
  Opponent("LeftAttack", 0.5f);
  Run(&AITestAccess::Lv3, {0});
  EXPECT_EQ(moves, Moves{"Roll"});
  Opponent("Special", 0.5f);
  Run(&AITestAccess::Lv3, {0});
  EXPECT_EQ(moves, Moves{}) << "Lv2 has no answer to the special";
}

// Many rows have no draws, because the state and progress settle the answer. Where several parts
// of the routine answer in turn, their moves add up: at distance 3 against a blocking opponent,
// the draws {1, 2, 1} give two basic attacks followed by the block of the row.
TEST_F(CpuLevels, Lv3AnswersByTheOpponentsStateElementAndProgress) {
  struct Case {
    const char* what;
    std::string element;
    const char* state;
    float d, t;
    bool blocking;
    std::vector<int> draws;
    Moves expected;
  };
  // Pairs show the limits: against water's DownAttack2 at progress 0.6, distance 10 blocks and
  // 10.5 sidesteps, and the special of a fire opponent is answered at 0.5 but no longer at 0.85.
  const std::vector<Case> cases = {
      {"close, blocking: attack, second attack, then the row", "Air", "BasicAttack", 3.f, 0.3f, true, {1, 2, 1},
       {"BasicAtk", "BasicAtk", "Block"}},
      {"close, back flip from the draw, then the row", "Air", "BasicAttack", 3.f, 0.5f, false, {0, 1},
       {"BackFlip", "Block", "BasicAtk"}},
      {"special of an air opponent: block", "Air", "Special", 8.f, 0.5f, false, {}, {"Block"}},
      {"special of a fire opponent: sidestep", "Fire", "Special", 8.f, 0.5f, false, {}, {"Jump"}},
      {"special late: nothing", "Fire", "Special", 8.f, 0.85f, false, {}, {}},
      {"light down attack at 12: block and attack", "Light", "DownAttack", 12.f, 0.4f, false, {1}, {"Block", "BasicAtk"}},
      {"light down attack at 16: early attack", "Light", "DownAttack", 16.f, 0.15f, false, {0}, {"BasicAtk"}},
      {"water down attack 2 early: attack now", "Water", "DownAttack2", 8.f, 0.1f, false, {1}, {"BasicAtk"}},
      {"water down attack 2 within 10: block", "Water", "DownAttack2", 10.f, 0.6f, false, {}, {"Block"}},
      {"water down attack 2 beyond 10: sidestep", "Water", "DownAttack2", 10.5f, 0.6f, false, {}, {"Jump"}},
      {"water side attack 2 near: back flip now", "Water", "LeftAttack2", 9.f, 0.9f, false, {}, {"BackFlip"}},
      {"earth side attack, fire cpu rolls", "Earth", "RightAttack", 8.f, 0.4f, false, {}, {"Roll"}},
      {"fire side attack close: the first block window", "Fire", "LeftAttack", 4.f, 0.2f, false, {5}, {"Block"}},
      {"jump right: left side attack", "Earth", "JumpR", 8.f, 0.3f, false, {}, {"SideAtkL"}},
      {"jump left: right side attack", "Earth", "JumpL", 8.f, 0.3f, false, {}, {"SideAtkR"}},
      {"frozen: up attack", "Earth", "Freeze", 8.f, 0.3f, false, {}, {"UpAtk"}},
      {"prison: up attack", "Earth", "PrisonFree", 8.f, 0.3f, false, {}, {"UpAtk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(c.d);
    Cpu().playerElement = c.element;
    Opponent(c.state, c.t);
    // This is the opponent's flag, not the CPU's blockActive, which is reset separately below.
    PlayerAnim().SetBool("Blocking", c.blocking);
    Cpu().blockActive = false;
    Run(&AITestAccess::Lv3, c.draws);
    EXPECT_EQ(moves, c.expected);
    EXPECT_TRUE(Cpu().moving);
    Cpu().CancelInvoke("DeactiveBlock");
  }
}

// The draw 10 leads to an attack, and the 1 after it gives SideAtkR. The draw 35 turns the CPU to
// walk straight and 30 does not, so the limit lies between them.
TEST_F(CpuLevels, Lv3WhileTheOpponentWalks) {
  At(8.f);
  Cpu().playerElement = "Earth";
  Opponent("Movement", 0.f);
  Run(&AITestAccess::Lv3, {10, 1});
  EXPECT_EQ(moves, Moves{"SideAtkR"});
  Run(&AITestAccess::Lv3, {35});
  EXPECT_EQ(Cpu().direction, 0);
  EXPECT_TRUE(moves.empty());
  // The run before left the direction at 0; without this the next check could not tell whether the
  // draw changed it.
  Cpu().direction = 1;
  Run(&AITestAccess::Lv3, {30});
  EXPECT_EQ(Cpu().direction, 1);
}

// The fighter is told by the name of its object. The Lv3 table answers JumpR with SideAtkL and
// JumpL with SideAtkR; these two names get the opposite side, and one jump is tried for each of
// them.
TEST_F(CpuLevels, Lv3MirrorsTheJumpAnswerForTwoFighters) {
  At(8.f);
  Cpu().playerElement = "Earth";
  cpu->name = "Diana(Clone)";
  Opponent("JumpR", 0.3f);
  Run(&AITestAccess::Lv3, {});
  EXPECT_EQ(moves, Moves{"SideAtkR"});
  cpu->name = "Aura(Clone)";
  Opponent("JumpL", 0.3f);
  Run(&AITestAccess::Lv3, {});
  EXPECT_EQ(moves, Moves{"SideAtkL"});
}

// The table depends on the CPU's own element and move set, then on distance or direction. Air with
// set 0 gives DownAtk when walking round and BasicAtk with direction -1. The last row, Shadow, has
// no entry and ends without a move or a draw.
TEST_F(CpuLevels, Lv3AttacksAWeakOpponentByItsOwnElementAndMoveSet) {
  struct Case {
    std::string element;
    int moveSet;
    float d;
    int direction;
    std::vector<int> draws;
    Moves expected;
  };
  const std::vector<Case> cases = {
      {"Air", 0, 8.f, 1, {}, {"DownAtk"}},
      {"Air", 0, 8.f, -1, {}, {"BasicAtk"}},
      {"Air", 1, 15.f, 1, {1}, {"UpAtk"}},
      {"Air", 1, 14.f, 1, {0}, {"UpAtk"}},
      {"Water", 1, 10.f, 1, {1}, {"DownAtk"}},
      {"Water", 1, 9.f, 1, {0}, {"SideAtkL"}},
      {"Earth", 0, 8.f, 1, {}, {"DownAtk"}},
      {"Earth", 1, 10.f, 1, {2}, {"UpAtk"}},
      {"Fire", 0, 10.f, 1, {}, {"UpAtk"}},
      {"Fire", 1, 8.f, 1, {4}, {"UpAtk"}},
      {"Light", 0, 6.f, 1, {1}, {"SideAtkR"}},
      {"Light", 1, 8.f, 1, {1}, {"DownAtk"}},
      {"Shadow", 0, 8.f, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element + " set " + std::to_string(c.moveSet) + " d " + std::to_string(c.d));
    At(c.d);
    Cpu().cpuElement = c.element;
    // Must not be Shadow, since Lv3 would then play as Lv2 and not reach this table.
    Cpu().playerElement = "Earth";
    // This integer of the CPU's animator holds the move set, not an attack in progress.
    CpuAnim().SetInteger("BasicAttack", c.moveSet);
    Opponent("hit1", 0.5f);
    PlayerAnim().SetBool("Weak", true);
    Cpu().direction = c.direction;
    Run(&AITestAccess::Lv3, c.draws);
    EXPECT_EQ(moves, c.expected);
  }
}

// The distance from the centre decides before the usual rows do: 4.9 is inside the limit for Lv2
// and 9.9 for Lv3, while exactly 10 is already outside.
TEST_F(CpuLevels, AwakenedLevelsAttackNearTheCentre) {
  auto* hub = cpu->GetComponent<AnimatorStatesManager>();
  hub->awakening = true;
  Cpu().playerElement = "Earth";
  Opponent("DownAttack", 0.5f);
  // The fighters are 20 - 4.9 = 15.1 apart, beyond the 13 that selects the draw without the down
  // attack.
  Place({0, 0, 4.9f}, {0, 0, 20});
  Run(&AITestAccess::Lv2, {1});
  EXPECT_EQ(moves, Moves{"BasicAtk"}) << "beyond 13: the no-down draw";
  Place({0, 0, 9.9f}, {0, 0, 30});
  Run(&AITestAccess::Lv3, {2});
  EXPECT_EQ(moves, Moves{"SideAtkL"}) << "beyond 13: the no-down draw";
  Place({0, 0, 10.f}, {0, 0, 30});
  // No draw is scripted, so reaching the centre rule by mistake would show up here.
  Run(&AITestAccess::Lv3, {});
  EXPECT_TRUE(moves.empty()) << "at 10 the row answers instead (nothing inside its windows)";
}

TEST_F(CpuLevels, TheStrongestMatchupLevelSpecialReadsTheCpusOwnMeter) {
  At(8.f);
  PlayerAnim().SetBool("Weak", true);
  auto* opponentMeter = player->GetComponent<DamageOnCollision>();
  // Far above the values used for the CPU, so a level that read the opponent's meter would use the
  // special in the very first run.
  opponentMeter->Damage = 20.f;
  CpuMeter().Damage = 6.f;
  // Searches the list instead of comparing it whole, because the matchup routine may add moves of
  // its own.
  auto usedSpecial = [&] { return std::find(moves.begin(), moves.end(), "Special") != moves.end(); };
  Run(&AITestAccess::Pro, {});
  EXPECT_FALSE(usedSpecial()) << "the opponent's meter does not count";
  EXPECT_FALSE(Cpu().SpecialDone);
  EXPECT_FALSE(moves.empty()) << "the matchup routine answers instead";
  // 6 was not enough and 6.5 is, with everything else unchanged.
  CpuMeter().Damage = 6.5f;
  Run(&AITestAccess::Pro, {});
  EXPECT_EQ(moves, Moves{"Special"}) << "before any matchup routine";
  CpuAnim().SetBool("Stunned", true);
  // The run before used the special. Lowering the flag leaves the stun as the one thing that can
  // hold it back, and gives the last check a false to start from.
  Cpu().SpecialDone = false;
  Run(&AITestAccess::Pro, {});
  EXPECT_FALSE(usedSpecial()) << "not while stunned";
  EXPECT_FALSE(Cpu().SpecialDone);
}

}  // namespace
}  // namespace vantor::testing
