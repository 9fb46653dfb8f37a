// The matchup layer against a real opponent fighter whose state, progress, flags and water
// shields the test sets: per routine the rows that decide (the windows at their edges, the
// cells that give two commands, the shield answers, the bands' limits, the weak row against the
// fallback, the edge escape), the dispatch by the pair of elements, and the routines chosen by
// the points and the move number.
#include "cpu/CpuFixture.h"
#include "core/Score.h"

namespace vantor::testing {
namespace {

// What the opponent and the CPU look like for one decision.
struct Given {
  // The defaults describe a plain decision: the opponent not weak, the CPU at the centre walking
  // round with move set 0, and no shields out. A case names just what differs. Designated
  // initialisers have to follow the order of declaration, so moving a field here can break the
  // tables below.
  bool weak = false;
  int dir = 1;
  // Goes into the integer BasicAttack of the CPU's animator.
  int moveSet = 0;
  bool hL = false, hR = false;  // the opponent's side water shields
  bool oL = false, oR = false;  // the CPU's own
  float fromCentre = 0.f;       // the CPU's distance from the centre, facing it
  // In the cases, vertical -1 is backing away and 1 is coming closer; a horizontal value other
  // than 0 makes it a sideways walk.
  float vertical = 0.f, horizontal = 0.f;  // the opponent's walk
  // The move number that Noob and Easy read; 0 stands for no number.
  int easyMove = 0;
  // Set for the one case whose answer comes before the controls are cleared, so that no "restore"
  // is expected in front of its moves.
  bool keepsControls = false;  // the decision does not clear the controls first
};

// The draws and the circumstances have defaults, so a plain row ends after its expected moves. A
// row that needs circumstances but no draws has to write an empty {} in between.
struct Case {
  const char* what;
  const char* state;
  float d, t;
  Moves expected;  // after the clearing of the controls
  std::vector<int> draws = {};
  Given given = {};
};

// Runs tables of cases through one routine. Decide takes the routine by its name through
// AITestAccess, and DecideBy takes any callable, which the tests of Hard and Easy use to call the
// method itself. Both compare the whole list of moves in order, so a second command given in the
// same decision counts.
class CpuMatchups : public CpuFixture {
 protected:
  void Decide(std::string_view routine, const std::string& cpuElement, const std::vector<Case>& cases) {
    DecideBy([&] { AITestAccess::Run(Cpu(), routine); }, cpuElement, cases);
  }
  // Builds the scene anew for each case from the row and its defaults, so that rows can be added
  // or moved without changing their neighbours. The routine is called once per case, after the
  // scene is complete.
  template <typename Call>
  void DecideBy(Call call, const std::string& cpuElement, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Given& s = c.given;
      Cpu().cpuElement = cpuElement;
      Cpu().direction = s.dir;
      Cpu().easyMove = s.easyMove;
      CpuAnim().SetInteger("BasicAttack", s.moveSet);
      // The four shield flags are written even when false, since a shield left out by the case
      // before would change the answer.
      SetShieldFlag(player, "LeftShieldOn", s.hL);
      SetShieldFlag(player, "RightShieldOn", s.hR);
      SetShieldFlag(cpu, "LeftShieldOn", s.oL);
      SetShieldFlag(cpu, "RightShieldOn", s.oR);
      // Puts the CPU behind the centre with the opponent on the side of the centre, keeping the
      // distance asked for. With fromCentre 21 and d 8 the CPU stands at -21 and the opponent at
      // -13: still 8 apart, with the CPU facing the centre.
      Place({0.f, 0.f, -s.fromCentre}, {0.f, 0.f, c.d - s.fromCentre});
      Opponent(c.state, c.t);
      PlayerAnim().SetBool("Weak", s.weak);
      PlayerAnim().SetFloat("Vertical", s.vertical);
      PlayerAnim().SetFloat("Horizontal", s.horizontal);
      // A case that ended in a block would otherwise leave the CPU blocking, and its delayed
      // DeactiveBlock call pending, for the next one.
      Cpu().blockActive = false;
      Cpu().CancelInvoke("DeactiveBlock");
      // Comes after the scene is set, so that the record holds nothing but what the decision
      // itself does.
      Clear();
      Script(c.draws);
      call();
      // Catches a routine that reached the expected move by a branch with fewer draws.
      EXPECT_TRUE(script.empty()) << "draws left over";
      // A copy, because the case is const and the clearing of the controls is put in front of its
      // moves. The tables can thus leave "restore" out: {"Jump"} is compared as {"restore",
      // "Jump"}.
      Moves expected = c.expected;
      if (!s.keepsControls) expected.insert(expected.begin(), "restore");
      EXPECT_EQ(moves, expected);
    }
  }
};

// The bands here are close below 5, middle from 5 to below 15, and far from 15 on. The edge escape
// needs more than 20 from the centre and does not apply in the far band: at 21 the middle band
// jumps, while at 16 apart the row's UpAtk stays.
TEST_F(CpuMatchups, FireVsFire) {
  // A progress limit belongs to the later window: the close down attack is met with a side attack
  // at 0.05 and with a block at exactly 0.1. In the draw of a side attack 0 gives SideAtkL, and in
  // the full draw 9 gives SideAtkR. The weak rule goes by move set and direction: set 0 walks in
  // at direction 1 and uses UpAtk at -1, while set 1 uses BasicAtk.
  Decide("FireVsFire", "Fire",
         {
             {"special: sidestep", "Special", 8, 0.5f, {"Jump"}},
             {"close down attack before 0.1: side attack", "DownAttack", 4, 0.05f, {"SideAtkL"}, {0}},
             {"close down attack at 0.1: block", "DownAttack", 4, 0.1f, {"Block"}},
             {"close up attack between 0.2 and 0.4: sidestep", "UpAttack", 4, 0.3f, {"Jump"}},
             {"middle basic attack within 10: down attack", "BasicAttack", 9.9f, 0.5f, {"DownAtk"}},
             {"middle basic attack at 10: roll", "BasicAttack", 10, 0.5f, {"Roll"}},
             {"d exactly 5 is middle", "JumpR", 5, 0.4f, {"SideAtkL"}},
             {"middle jump late: sideways", "JumpR", 5, 0.5f, {"MoveToSide"}},
             {"d exactly 15 is far", "JumpR", 15, 0.2f, {"MoveFront"}},
             {"far roll, weak, set 0, walking round: walk in", "roll", 20, 0.5f, {"MoveFront"}, {}, {.weak = true}},
             {"weak rule, not walking round: up attack", "roll", 20, 0.5f, {"UpAtk"}, {}, {.weak = true, .dir = -1}},
             {"weak rule, move set 1: basic attack", "Movement", 8, 0, {"BasicAtk"}, {}, {.weak = true, .moveSet = 1}},
             {"close fallback walking round: attack", "Movement", 4, 0, {"SideAtkR"}, {9}},
             {"close fallback straight: sideways", "Movement", 4, 0, {"MoveToSide"}, {}, {.dir = 0}},
             {"far, opponent backing straight: walk in", "Movement", 20, 0, {"MoveFront"}, {}, {.vertical = -1}},
             {"far, opponent backing sideways: nothing", "Movement", 20, 0, {}, {}, {.vertical = -1, .horizontal = 1}},
             {"far, opponent coming: sideways", "Movement", 20, 0, {"MoveToSide"}, {}, {.vertical = 1}},
             {"21 from the centre facing it, middle: edge escape", "DownAttack", 8, 0.5f, {"Jump"}, {}, {.fromCentre = 21}},
             {"exactly 20 from the centre: no escape", "DownAttack", 8, 0.5f, {"Block"}, {}, {.fromCentre = 20}},
             {"21 from the centre, far: no escape", "DownAttack", 16, 0.5f, {"UpAtk"}, {}, {.fromCentre = 21}},
         });
}

TEST_F(CpuMatchups, FireVsEarth) {
  // A weak opponent is treated by band: close gives UpAtk, while the middle band with move set 1
  // gives BasicAtk, as in FireVsFire. The far roll has no row and falls through to walking
  // sideways.
  Decide("FireVsEarth", "Fire",
         {
             {"special before clearing the controls", "Special", 8, 0.5f, {"Jump"}, {}, {.keepsControls = true}},
             {"middle down attack early: up attack, then sidestep", "DownAttack", 10, 0.1f, {"UpAtk", "Jump"}},
             {"middle down attack at 0.5: sidestep", "DownAttack", 10, 0.5f, {"Jump"}},
             {"middle down attack at 0.8: basic attack", "DownAttack", 10, 0.8f, {"BasicAtk"}},
             {"close second basic attack: the model's block", "BasicAttack2", 4, 0.5f, {"Block"}},
             {"far side jump: the model's walk in", "JumpL", 20, 0.5f, {"MoveFront"}},
             {"close weak: up attack", "Movement", 4, 0, {"UpAtk"}, {}, {.weak = true}},
             {"middle weak, move set 1: the weak rule", "Movement", 8, 0, {"BasicAtk"}, {}, {.weak = true, .moveSet = 1}},
             {"far roll: no row", "roll", 20, 0.5f, {"MoveToSide"}},
             {"close fallback: the model's", "Movement", 4, 0, {"MoveToSide"}, {}, {.dir = 0}},
         });
}

// Left and right side attacks share their windows in the middle band: 0.05 gives a step sideways
// and a roll, 0.2 the roll alone, and 0.5 an attack, where the draw 4 is UpAtk. The second up
// attack is answered close but has no row in the far band, which leaves the fallback.
TEST_F(CpuMatchups, FireVsAir) {
  Decide("FireVsAir", "Fire",
         {
             {"close second up attack early: down attack", "UpAttack2", 4, 0.3f, {"DownAtk"}},
             {"far second up attack: no row", "UpAttack2", 20, 0.3f, {"MoveToSide"}},
             {"middle side attack early: sideways, then roll", "RightAttack", 8, 0.05f, {"MoveToSide", "Roll"}},
             {"middle side attack at 0.2: roll", "LeftAttack", 8, 0.2f, {"Roll"}},
             {"middle side attack late: attack", "LeftAttack", 8, 0.5f, {"UpAtk"}, {4}},
             {"close jump right: right side attack", "JumpR", 4, 0.5f, {"SideAtkR"}},
             {"far basic attack at 0.3: sideways", "BasicAttack", 20, 0.3f, {"MoveToSide"}},
             {"middle weak: the weak rule", "Movement", 8, 0, {"MoveFront"}, {}, {.weak = true}},
         });
}

// The opponent's water shields change the answer. For the close JumpR at the same progress, the
// left shield gives UpAtk, the right one DownAtk, and none SideAtkL. With both out, the close
// fallback gives UpAtk, so the left shield is looked at first.
TEST_F(CpuMatchups, FireVsWater) {
  // The far side attacks are told apart here: the left one is met by moving sideways, the right
  // one by walking in. In the draw that leaves out the down attack, 2 gives SideAtkL.
  Decide("FireVsWater", "Fire",
         {
             {"far left attack: sideways", "LeftAttack", 20, 0.5f, {"MoveToSide"}},
             {"far right attack: walk in", "RightAttack", 20, 0.5f, {"MoveFront"}},
             {"close jump right, left shield: up attack", "JumpR", 4, 0.5f, {"UpAtk"}, {}, {.hL = true}},
             {"close jump right, right shield: down attack", "JumpR", 4, 0.5f, {"DownAtk"}, {}, {.hR = true}},
             {"close jump right, no shield: side attack", "JumpR", 4, 0.5f, {"SideAtkL"}},
             {"far jump left, right shield: up attack", "JumpL", 20, 0.5f, {"UpAtk"}, {}, {.hR = true}},
             {"middle basic attack early: basic attack, then roll", "BasicAttack", 8, 0.1f, {"BasicAtk", "Roll"}},
             {"middle basic attack late, a shield: up attack", "BasicAttack", 8, 0.7f, {"UpAtk"}, {}, {.hR = true}},
             {"middle basic attack late: attack but down", "BasicAttack", 8, 0.7f, {"SideAtkL"}, {2}},
             {"middle up attack early, a shield: up attack", "UpAttack", 8, 0.05f, {"UpAtk"}, {}, {.hL = true}},
             {"middle up attack early: basic attack", "UpAttack", 8, 0.05f, {"BasicAtk"}},
             {"far second up attack at 0.5: sidestep", "UpAttack2", 20, 0.5f, {"Jump"}},
             {"close fallback, left shield: up attack", "Movement", 4, 0, {"UpAtk"}, {}, {.hL = true, .hR = true}},
             {"close fallback, right shield: down attack", "Movement", 4, 0, {"DownAtk"}, {}, {.hR = true}},
             {"close fallback, no shield: the model's", "Movement", 4, 0, {"MoveToSide"}, {}, {.dir = 0}},
         });
}

// The special changes its answer at 0.75: 0.7 is a sidestep, 0.75 an attack by draw. It is decided
// ahead of the edge escape, so at 21 from the centre and progress 0.8 the CPU still attacks
// instead of jumping.
TEST_F(CpuMatchups, FireVsLight) {
  // The far down attack shows three windows: 0.2 gives UpAtk and then Jump, 0.4 just Jump, and 0.7
  // an attack from the draw without the down attack, where 0 is BasicAtk.
  Decide("FireVsLight", "Fire",
         {
             {"special before 0.75: sidestep", "Special", 8, 0.7f, {"Jump"}},
             {"special at 0.75: attack", "Special", 8, 0.75f, {"SideAtkR"}, {9}},
             {"special at the edge: the special's answer, no escape", "Special", 8, 0.8f, {"SideAtkR"}, {9},
              {.fromCentre = 21}},
             {"far down attack early: up attack, then sidestep", "DownAttack", 20, 0.2f, {"UpAtk", "Jump"}},
             {"far down attack at 0.4: sidestep", "DownAttack", 20, 0.4f, {"Jump"}},
             {"far down attack late: attack but down", "DownAttack", 20, 0.7f, {"BasicAtk"}, {0}},
             {"far second basic attack: no row", "BasicAttack2", 20, 0.5f, {"MoveToSide"}},
             {"close roll: side attack", "roll", 4, 0.5f, {"SideAtkR"}, {1}},
         });
}

// The direction decides whether progress matters against a middle side attack. Walking straight,
// the CPU draws a side attack already at 0.1; walking round, it rolls at 0.3 and attacks at 0.5.
TEST_F(CpuMatchups, EarthVsEarth) {
  // In the draw of a front attack 2 gives UpAtk and 1 gives DownAtk. The far hit uses that draw
  // just when the opponent is weak; otherwise it has no row and the CPU moves sideways.
  Decide("EarthVsEarth", "Earth",
         {
             {"special at 0.74: sidestep", "Special", 8, 0.74f, {"Jump"}},
             {"special at 0.75: attack", "Special", 8, 0.75f, {"SideAtkR"}, {9}},
             {"middle side attack, straight: side attack whatever t", "LeftAttack", 8, 0.1f, {"SideAtkL"}, {0}, {.dir = 0}},
             {"middle side attack, walking round, 0.3: roll", "LeftAttack", 8, 0.3f, {"Roll"}},
             {"middle side attack, walking round, late: attack", "RightAttack", 8, 0.5f, {"SideAtkR"}, {9}},
             {"close fallback walking round: sideways", "Movement", 4, 0, {"MoveToSide"}},
             {"close fallback straight: front attack", "Movement", 4, 0, {"UpAtk"}, {2}, {.dir = 0}},
             {"far hit, weak: front attack", "hit1", 20, 0.5f, {"DownAtk"}, {1}, {.weak = true}},
             {"far hit: no row", "hit1", 20, 0.5f, {"MoveToSide"}},
             {"close jump: up attack", "JumpL", 4, 0.5f, {"UpAtk"}},
             {"middle roll: down attack", "roll", 8, 0.5f, {"DownAtk"}},
         });
}

// The special is still sidestepped at 0.84, where EarthVsEarth attacks from 0.75 on, so the limits
// cannot be shared between the pairs.
TEST_F(CpuMatchups, EarthVsFire) {
  // Early in the close attacks the CPU strikes first and then defends in the same decision: at
  // 0.05 into the down attack, the draw 2 gives UpAtk and a Block follows. At 0.5 the block stands
  // alone, and at 0.7 an UpAtk takes its place. In the far weak row, walking round gives BasicAtk
  // and walking straight DownAtk.
  Decide("EarthVsFire", "Earth",
         {
             {"close down attack early: front attack, then block", "DownAttack", 4, 0.05f, {"UpAtk", "Block"}, {2}},
             {"close down attack at 0.5: block", "DownAttack", 4, 0.5f, {"Block"}},
             {"close down attack at 0.7: up attack", "DownAttack", 4, 0.7f, {"UpAtk"}},
             {"close up attack early: front attack, then sidestep", "UpAttack", 4, 0.1f, {"BasicAtk", "Jump"}, {0}},
             {"far weak walking round: basic attack", "Movement", 20, 0, {"BasicAtk"}, {}, {.weak = true}},
             {"far weak straight: down attack", "Movement", 20, 0, {"DownAtk"}, {}, {.weak = true, .dir = 0}},
             {"special at 0.84: sidestep", "Special", 8, 0.84f, {"Jump"}},
         });
}

TEST_F(CpuMatchups, EarthVsAir) {
  // The special is sidestepped even at 0.95, later than the points where EarthVsEarth and
  // EarthVsLight have already turned to an attack.
  Decide("EarthVsAir", "Earth",
         {
             {"close second up attack: block", "UpAttack2", 4, 0.5f, {"Block"}},
             {"far second up attack, weak: basic attack", "UpAttack2", 20, 0.5f, {"BasicAtk"}, {}, {.weak = true}},
             {"close basic attack before 0.1: basic attack", "BasicAttack", 4, 0.05f, {"BasicAtk"}},
             {"close basic attack at 0.3: block", "BasicAttack", 4, 0.3f, {"Block"}},
             {"close basic attack late, walking round: basic attack", "BasicAttack", 4, 0.7f, {"BasicAtk"}},
             {"close basic attack late, straight: down attack", "BasicAttack", 4, 0.7f, {"DownAtk"}, {}, {.dir = 0}},
             {"special: sidestep", "Special", 20, 0.95f, {"Jump"}},
             {"middle down attack at 0.3: up attack", "DownAttack", 8, 0.3f, {"UpAtk"}},
         });
}

// A shield can override progress: the middle JumpL at 0.3 gives SideAtkR, but with the opponent's
// left shield out it gives UpAtk at that same 0.3. A late right attack shows the other side, where
// the right shield gives DownAtk and no shield leads to a draw.
TEST_F(CpuMatchups, EarthVsWater) {
  // The close fallback draws a front attack, 0 being BasicAtk, although the CPU is walking round;
  // in EarthVsEarth the same scene moves sideways. The far side attack has no row of its own, but
  // a weak opponent with the right shield out still draws a DownAtk.
  Decide("EarthVsWater", "Earth",
         {
             {"middle jump left: the jump right answer", "JumpL", 8, 0.3f, {"SideAtkR"}},
             {"middle jump left, left shield: up attack whatever t", "JumpL", 8, 0.3f, {"UpAtk"}, {}, {.hL = true}},
             {"middle right attack early: down attack", "RightAttack", 8, 0.2f, {"DownAtk"}},
             {"middle right attack late, right shield: down attack", "RightAttack", 8, 0.7f, {"DownAtk"}, {}, {.hR = true}},
             {"middle right attack late, no shield: attack", "RightAttack", 8, 0.7f, {"SideAtkR"}, {9}},
             {"middle down attack early: sidestep, then block", "DownAttack", 8, 0.1f, {"Jump", "Block"}},
             {"middle basic attack early: side attack, then roll", "BasicAttack", 8, 0.2f, {"SideAtkR", "Roll"}, {1}},
             {"far side attack: no row", "RightAttack", 20, 0.5f, {"MoveToSide"}},
             {"far side attack, weak, right shield: down attack", "LeftAttack", 20, 0.5f, {"DownAtk"}, {},
              {.weak = true, .hR = true}},
             {"close fallback, left shield: up attack", "Movement", 4, 0, {"UpAtk"}, {}, {.hL = true}},
             {"close fallback: front attack, whatever the direction", "Movement", 4, 0, {"BasicAtk"}, {0}},
             {"far up attack late, a shield: walk in", "UpAttack", 20, 0.8f, {"MoveFront"}, {}, {.hL = true}},
         });
}

// At 0.85 the special is already answered with an attack. The far basic attack gives DownAtk at
// 0.1 and a roll at 0.5, and the close jump takes a front attack by draw, 2 being UpAtk.
TEST_F(CpuMatchups, EarthVsLight) {
  Decide("EarthVsLight", "Earth",
         {
             {"special at 0.85: attack", "Special", 8, 0.85f, {"SideAtkR"}, {9}},
             {"close jump: front attack", "JumpR", 4, 0.5f, {"UpAtk"}, {2}},
             {"far basic attack early: down attack", "BasicAttack", 20, 0.1f, {"DownAtk"}},
             {"far basic attack at 0.5: roll", "BasicAttack", 20, 0.5f, {"Roll"}},
             {"middle weak straight: down attack", "Movement", 8, 0, {"DownAtk"}, {}, {.weak = true, .dir = 0}},
         });
}

// The two far jumps have separate rows: at the same progress of 0.45, JumpR is met by moving
// sideways and JumpL by SideAtkR. The far weak row gives BasicAtk for direction 1 and DownAtk for
// -1.
TEST_F(CpuMatchups, AirVsEarth) {
  Decide("AirVsEarth", "Air",
         {
             {"far jump right at 0.45: sideways", "JumpR", 20, 0.45f, {"MoveToSide"}},
             {"far jump left at 0.45: side attack", "JumpL", 20, 0.45f, {"SideAtkR"}},
             {"close roll: basic attack", "roll", 4, 0.5f, {"BasicAtk"}},
             {"far weak walking round: basic attack", "Movement", 20, 0, {"BasicAtk"}, {}, {.weak = true}},
             {"far weak otherwise: down attack", "Movement", 20, 0, {"DownAtk"}, {}, {.weak = true, .dir = -1}},
             {"special at 0.75: attack", "Special", 8, 0.75f, {"SideAtkR"}, {9}},
         });
}

// A close decision goes on into the middle band, so its moves can come in pairs. The jump at
// distance 3 gives the close UpAtk followed by the middle SideAtkR, and 21 from the centre both
// bands escape, which gives two jumps.
TEST_F(CpuMatchups, AirVsAir) {
  // Changing a middle row can therefore change close cases as well. The second up attack still
  // expects a single Block, and the close roll a single BasicAtk, since the middle band adds
  // nothing for a roll.
  Decide("AirVsAir", "Air",
         {
             {"close jump: up attack, then the middle side attack", "JumpR", 3, 0.3f, {"UpAtk", "SideAtkR"}},
             {"close at the edge: two sidesteps", "JumpR", 3, 0.3f, {"Jump", "Jump"}, {}, {.fromCentre = 21}},
             {"middle roll: nothing", "roll", 8, 0.5f, {}},
             {"close roll: basic attack, then nothing", "roll", 4, 0.5f, {"BasicAtk"}},
             {"close down attack early: basic, block, then sideways", "DownAttack", 4, 0.1f, {"BasicAtk", "Block", "MoveToSide"}},
             {"close second up attack: one block held", "UpAttack2", 4, 0.5f, {"Block"}},
             {"middle up attack early: basic, then down attack", "UpAttack", 8, 0.1f, {"BasicAtk", "DownAtk"}},
             {"middle hit straight: down attack", "hit1", 8, 0.5f, {"DownAtk"}, {}, {.dir = 0}},
         });
}

// A roll ends the decision without a move in both tested bands, not even the fallback. The late
// limits are tight: in the middle band the down attack is blocked at 0.85 and answered with a
// drawn attack at 0.9.
TEST_F(CpuMatchups, AirVsFire) {
  Decide("AirVsFire", "Air",
         {
             {"close roll: nothing", "roll", 4, 0.5f, {}},
             {"middle roll: nothing", "roll", 8, 0.5f, {}},
             {"middle down attack at 0.85: block", "DownAttack", 8, 0.85f, {"Block"}},
             {"middle down attack at 0.9: attack", "DownAttack", 8, 0.9f, {"SideAtkR"}, {9}},
             {"far up attack at 0.5: sideways", "UpAttack", 20, 0.5f, {"MoveToSide"}},
             {"far up attack at 0.6: basic attack", "UpAttack", 20, 0.6f, {"BasicAtk"}},
             {"special at 0.89: sidestep", "Special", 8, 0.89f, {"Jump"}},
         });
}

// The same shield asks for different attacks over time. In the middle band with the opponent's
// right shield out, the up attack is met with UpAtk and a step sideways at 0.05, but with DownAtk
// at 0.7.
TEST_F(CpuMatchups, AirVsWater) {
  // The fallback differs by band: without shields the CPU uses BasicAtk at distance 4 and walks in
  // at distance 8, where a shield turns the walk into UpAtk. The early window of the middle up
  // attack has ended by 0.2, which leaves just the step sideways.
  Decide("AirVsWater", "Air",
         {
             {"middle up attack early: basic attack, then sideways", "UpAttack", 8, 0.05f, {"BasicAtk", "MoveToSide"}},
             {"middle up attack early, right shield: up attack, then sideways", "UpAttack", 8, 0.05f,
              {"UpAtk", "MoveToSide"}, {}, {.hR = true}},
             {"middle up attack at 0.2: sideways", "UpAttack", 8, 0.2f, {"MoveToSide"}},
             {"middle up attack late, right shield: down attack", "UpAttack", 8, 0.7f, {"DownAtk"}, {}, {.hR = true}},
             {"far up attack early: up attack, then sideways", "UpAttack", 20, 0.05f, {"UpAtk", "MoveToSide"}},
             {"close left attack late, straight: sideways", "LeftAttack", 4, 0.8f, {"MoveToSide"}, {}, {.dir = 0}},
             {"close left attack late, left shield: up attack", "LeftAttack", 4, 0.8f, {"UpAtk"}, {}, {.hL = true}},
             {"middle fallback, a shield: up attack", "Movement", 8, 0, {"UpAtk"}, {}, {.hR = true}},
             {"middle fallback: walk in", "Movement", 8, 0, {"MoveFront"}},
             {"close fallback: basic attack", "Movement", 4, 0, {"BasicAtk"}},
             {"far weak, left shield: up attack", "Movement", 20, 0, {"UpAtk"}, {}, {.weak = true, .hL = true}},
         });
}

// The far basic attack gives two commands in both windows, with the sideways step first at 0.1 and
// last at 0.45 after the roll. The second basic attack has no far row, so it falls to the
// fallback, or to the weak row when the opponent is weak.
TEST_F(CpuMatchups, AirVsLight) {
  Decide("AirVsLight", "Air",
         {
             {"far basic attack early: sideways, then front attack", "BasicAttack", 20, 0.1f, {"MoveToSide", "UpAtk"}, {2}},
             {"far basic attack at 0.45: roll, then sideways", "BasicAttack", 20, 0.45f, {"Roll", "MoveToSide"}},
             {"far second basic attack: no row", "BasicAttack2", 20, 0.5f, {"MoveToSide"}},
             {"far second basic attack, weak: the weak row", "BasicAttack2", 20, 0.5f, {"DownAtk"}, {},
              {.weak = true, .dir = 0}},
             {"close jump: down attack", "JumpL", 4, 0.5f, {"DownAtk"}},
             {"middle jump: walk in", "JumpR", 8, 0.5f, {"MoveFront"}},
             {"close up attack at 0.3: back flip", "UpAttack", 4, 0.3f, {"BackFlip"}},
         });
}

// Here the CPU's own shields stand in for a block, and each guards against one attack. Its right
// shield frees it to attack during the close RightAttack, its left one during the close
// DownAttack; the opposite shield leaves the block in place.
TEST_F(CpuMatchups, WaterVsFire) {
  // The middle weak row goes by move set, 1 giving BasicAtk and 0 UpAtk. A middle roll gives no
  // move, and the special is open to a drawn attack at 0.9, where 0 is BasicAtk.
  Decide("WaterVsFire", "Water",
         {
             {"close right attack at 0.5: block", "RightAttack", 4, 0.5f, {"Block"}},
             {"close right attack, own right shield out: attack", "RightAttack", 4, 0.5f, {"SideAtkR"}, {9}, {.oR = true}},
             {"close right attack, own left shield out: block", "RightAttack", 4, 0.5f, {"Block"}, {}, {.oL = true}},
             {"close down attack, own left shield out: attack", "DownAttack", 4, 0.5f, {"BasicAtk"}, {1}, {.oL = true}},
             {"close down attack, own right shield out: block", "DownAttack", 4, 0.5f, {"Block"}, {}, {.oR = true}},
             {"middle roll: nothing", "roll", 8, 0.5f, {}},
             {"middle weak, move set 1: basic attack", "Movement", 8, 0, {"BasicAtk"}, {}, {.weak = true, .moveSet = 1}},
             {"middle weak, move set 0: up attack", "Movement", 8, 0, {"UpAtk"}, {}, {.weak = true}},
             {"close weak walking round: up attack", "Movement", 4, 0, {"UpAtk"}, {}, {.weak = true}},
             {"far jump right: left side attack", "JumpR", 20, 0.5f, {"SideAtkL"}},
             {"special at 0.9: attack", "Special", 20, 0.9f, {"BasicAtk"}, {0}},
         });
}

// Within the close band the up attack has a limit of its own at 3: distance 2.9 gives the back
// flip and exactly 3 the side attack. The strongest level's test below relies on that 2.9.
TEST_F(CpuMatchups, WaterVsEarth) {
  // One shield of its own is enough to change the far basic attack: at 0.5 the CPU steps sideways
  // without it and attacks by draw with it, 2 being UpAtk. The roll in the middle band has no row
  // here, so the fallback walks in.
  Decide("WaterVsEarth", "Water",
         {
             {"close up attack at 2.9: back flip", "UpAttack", 2.9f, 0.5f, {"BackFlip"}},
             {"close up attack at 3: side attack", "UpAttack", 3, 0.5f, {"SideAtkR"}},
             {"middle roll: no row", "roll", 8, 0.5f, {"MoveFront"}},
             {"far basic attack at 0.5: sideways", "BasicAttack", 20, 0.5f, {"MoveToSide"}},
             {"far basic attack at 0.9: side attack", "BasicAttack", 20, 0.9f, {"SideAtkR"}},
             {"far basic attack, own shield out: attack", "BasicAttack", 20, 0.5f, {"UpAtk"}, {2}, {.oR = true}},
             {"close jump: side attack", "JumpR", 4, 0.5f, {"SideAtkL"}, {0}},
         });
}

// Close decisions run on into the middle band, as in AirVsAir. The close roll first draws a side
// attack, 0 being SideAtkL, and then takes the middle fallback, MoveFront, or UpAtk if the
// opponent is weak.
TEST_F(CpuMatchups, WaterVsAir) {
  // In the far down attack, the CPU's left shield replaces the sidestep with UpAtk at the same
  // progress of 0.5.
  Decide("WaterVsAir", "Water",
         {
             {"close basic attack early: side attack, then the middle one", "BasicAttack", 4, 0.1f, {"SideAtkR", "SideAtkR"}},
             {"close roll: side attack, then the middle fallback", "roll", 4, 0.5f, {"SideAtkL", "MoveFront"}, {0}},
             {"close roll, weak: side attack, then the middle weak row", "roll", 4, 0.5f, {"SideAtkL", "UpAtk"}, {0},
              {.weak = true}},
             {"middle second up attack: block", "UpAttack2", 8, 0.5f, {"Block"}},
             {"far down attack, own left shield out: up attack", "DownAttack", 20, 0.5f, {"UpAtk"}, {}, {.oL = true}},
             {"far down attack at 0.5: sidestep", "DownAttack", 20, 0.5f, {"Jump"}},
         });
}

// Both fighters can have shields here, so the two sides must not be mixed up: in the late far down
// attack, the opponent's right shield gives DownAtk and the CPU's own left shield UpAtk.
TEST_F(CpuMatchups, WaterVsWater) {
  // The close rows again continue into the middle band: a weak opponent gives the drawn SideAtkR
  // and then the middle UpAtk. The middle hit looks at the move set although the opponent is not
  // weak, with BasicAtk for set 1 and DownAtk for set 0. In the draw of a strong attack, 0 is
  // UpAtk.
  Decide("WaterVsWater", "Water",
         {
             {"close right attack early: block, then strong attack", "RightAttack", 4, 0.2f, {"Block", "UpAtk"}, {0}},
             {"far down attack late, opponent's right shield: down attack", "DownAttack", 20, 0.6f, {"DownAtk"}, {},
              {.hR = true}},
             {"far down attack, own left shield out: up attack", "DownAttack", 20, 0.6f, {"UpAtk"}, {}, {.oL = true}},
             {"middle hit, move set 1: basic attack", "hit1", 8, 0.5f, {"BasicAtk"}, {}, {.moveSet = 1}},
             {"middle hit, move set 0: down attack", "hit1", 8, 0.5f, {"DownAtk"}},
             {"close roll: no row, then the middle fallback", "roll", 4, 0.5f, {"MoveToSide", "MoveFront"}, {}, {.dir = 0}},
             {"close weak: attack, then the middle weak row", "Movement", 4, 0, {"SideAtkR", "UpAtk"}, {9}, {.weak = true}},
         });
}

// The far basic attacks give two commands, and with the CPU's left shield out both become draws:
// {2, 0} gives UpAtk and then BasicAtk, in place of Jump and SideAtkR.
TEST_F(CpuMatchups, WaterVsLight) {
  // Weakness changes the second command and not the first: early in the far second basic attack
  // UpAtk comes first either way, followed by another UpAtk against a weak opponent and by a step
  // sideways otherwise.
  Decide("WaterVsLight", "Water",
         {
             {"far basic attack at 0.3: sidestep, then side attack", "BasicAttack", 20, 0.3f, {"Jump", "SideAtkR"}},
             {"far basic attack, own left shield out: two attacks", "BasicAttack", 20, 0.3f, {"UpAtk", "BasicAtk"}, {2, 0},
              {.oL = true}},
             {"far second basic attack early, weak: up attack twice", "BasicAttack2", 20, 0.1f, {"UpAtk", "UpAtk"}, {},
              {.weak = true}},
             {"far second basic attack early: up attack, then sideways", "BasicAttack2", 20, 0.1f, {"UpAtk", "MoveToSide"}},
             {"middle down attack, own left shield out: attack", "DownAttack", 8, 0.5f, {"SideAtkR"}, {9}, {.oL = true}},
             {"middle down attack early: basic attack", "DownAttack", 8, 0.1f, {"BasicAtk"}},
         });
}

// The close band has no edge escape here: 25 from the centre, the jump at distance 4 gets no
// answer, while at distance 6 the escape jumps.
TEST_F(CpuMatchups, LightVsWater) {
  // A raised Weak flag does not guarantee an attack: a walking opponent up close and a rolling one
  // far away both get no move. In the far basic attack, weakness replaces the sideways step after
  // the roll with UpAtk.
  Decide("LightVsWater", "Light",
         {
             {"close at the edge, jump right: nothing", "JumpR", 4, 0.5f, {}, {}, {.fromCentre = 25}},
             {"middle at the edge: edge escape", "JumpR", 6, 0.5f, {"Jump"}, {}, {.fromCentre = 25}},
             {"close, weak, walking opponent: nothing", "Movement", 4, 0, {}, {}, {.weak = true}},
             {"far basic attack at 0.3: roll, then sideways", "BasicAttack", 20, 0.3f, {"Roll", "MoveToSide"}},
             {"far basic attack, weak: roll, then the weak row", "BasicAttack", 20, 0.3f, {"Roll", "UpAtk"}, {},
              {.weak = true}},
             {"far second basic attack early: down attack, then sideways", "BasicAttack2", 20, 0.1f, {"DownAtk", "MoveToSide"}},
             {"far second basic attack late, left shield: up attack", "BasicAttack2", 20, 0.9f, {"UpAtk"}, {}, {.hL = true}},
             {"far roll, weak: nothing", "roll", 20, 0.5f, {}, {}, {.weak = true}},
             {"middle hit, right shield: up attack", "hit1", 8, 0.5f, {"UpAtk"}, {}, {.hR = true}},
             {"close side attack late: left side attack", "LeftAttack", 4, 0.8f, {"SideAtkL"}},
         });
}

// The close basic attack changes from roll to BasicAtk between 0.79 and 0.8, with 0.8 belonging to
// the attack. In the draw of a strong attack 1 is DownAtk; the same number in the draw of a side
// attack is SideAtkR.
TEST_F(CpuMatchups, LightVsFire) {
  Decide("LightVsFire", "Light",
         {
             {"close basic attack at 0.79: roll", "BasicAttack", 4, 0.79f, {"Roll"}},
             {"close basic attack at 0.8: basic attack", "BasicAttack", 4, 0.8f, {"BasicAtk"}},
             {"middle weak: strong attack", "Movement", 8, 0, {"DownAtk"}, {1}, {.weak = true}},
             {"far jump left early: right side attack", "JumpL", 20, 0.4f, {"SideAtkR"}},
             {"close side attack early: side attack", "RightAttack", 4, 0.05f, {"SideAtkR"}, {1}},
             {"close side attack later: block", "RightAttack", 4, 0.5f, {"Block"}},
         });
}

// Against the close down attack the sidestep of 0.2 has become a block by 0.3. The far band waits
// longer, stepping sideways at 0.5 and drawing an attack at 0.7, where 2 is UpAtk.
TEST_F(CpuMatchups, LightVsEarth) {
  Decide("LightVsEarth", "Light",
         {
             {"close down attack at 0.2: sidestep", "DownAttack", 4, 0.2f, {"Jump"}},
             {"close down attack at 0.3: block", "DownAttack", 4, 0.3f, {"Block"}},
             {"far down attack at 0.5: sideways", "DownAttack", 20, 0.5f, {"MoveToSide"}},
             {"far down attack late: attack", "DownAttack", 20, 0.7f, {"UpAtk"}, {2}},
             {"close roll: strong attack", "roll", 4, 0.5f, {"DownAtk"}, {1}},
             {"middle side attack: down attack", "LeftAttack", 8, 0.5f, {"DownAtk"}},
         });
}

// The order for the special is the reverse of what EarthVsEarth does: a block earlier on and a
// sidestep late, at 0.95. The edge escape holds at distance 8 but not at 16, where the row is
// played.
TEST_F(CpuMatchups, LightVsAir) {
  // Early close attacks are met with a drawn side attack and a defence in the same decision: the
  // up attack ends in a roll, the basic attack in a block. In the middle band the side attack
  // gives a step and a roll at 0.1, and the roll alone at 0.3.
  Decide("LightVsAir", "Light",
         {
             {"special late: sidestep, whatever the distance", "Special", 20, 0.95f, {"Jump"}},
             {"special earlier: block", "Special", 4, 0.5f, {"Block"}},
             {"close up attack early: side attack, then roll", "UpAttack", 4, 0.1f, {"SideAtkR", "Roll"}, {1}},
             {"close basic attack early: side attack, then block", "BasicAttack", 4, 0.05f, {"SideAtkL", "Block"}, {0}},
             {"middle side attack early: sideways, then roll", "LeftAttack", 8, 0.1f, {"MoveToSide", "Roll"}},
             {"middle side attack at 0.3: roll", "LeftAttack", 8, 0.3f, {"Roll"}},
             {"close fallback, not walking round: attack", "Movement", 4, 0, {"SideAtkR"}, {9}, {.dir = 0}},
             {"middle at the edge: sidestep", "BasicAttack", 8, 0.5f, {"Jump"}, {}, {.fromCentre = 21}},
             {"far at the edge: the row", "BasicAttack", 16, 0.5f, {"MoveToSide"}, {}, {.fromCentre = 21}},
         });
}

// The special has no row, so the middle fallback answers it by walking in, where other pairs
// sidestep or block.
TEST_F(CpuMatchups, LightVsLight) {
  // The close fallback depends on the direction: walking round draws an attack, 9 being SideAtkR,
  // and walking straight moves sideways. The first command against the far second basic attack is
  // gone by 0.7, which leaves the step sideways.
  Decide("LightVsLight", "Light",
         {
             {"special: no answer of its own", "Special", 8, 0.5f, {"MoveFront"}},
             {"far, opponent backing sideways: nothing", "Movement", 20, 0, {}, {}, {.vertical = -1, .horizontal = 1}},
             {"middle basic attack early: sideways, then roll", "BasicAttack", 8, 0.3f, {"MoveToSide", "Roll"}},
             {"far second basic attack early: down attack, then sideways", "BasicAttack2", 20, 0.5f, {"DownAtk", "MoveToSide"}},
             {"far second basic attack at 0.7: sideways", "BasicAttack2", 20, 0.7f, {"MoveToSide"}},
             {"close weak: strong attack", "Movement", 4, 0, {"UpAtk"}, {0}, {.weak = true}},
             {"close walking round: attack", "Movement", 4, 0, {"SideAtkR"}, {9}},
             {"close straight: sideways", "Movement", 4, 0, {"MoveToSide"}, {}, {.dir = 0}},
         });
}

// There are just two bands, with 14 already counted as far: the down attack at 0.6 is blocked at
// 13.9 and answered with UpAtk at 14. Within the far band the basic attack is split again, with a
// roll at 18 and a walk in at 25.
TEST_F(CpuMatchups, Hard) {
  // Goes through DecideBy because Hard is called directly on the CPU. An opponent backing straight
  // draws an attack, 3 being SideAtkR, but backing sideways gets no move. A weak opponent is hit
  // with DownAtk near and walked up to when far.
  DecideBy([&] { Cpu().Hard(); }, "Fire",
         {
             {"far basic attack beyond 20: walk in", "BasicAttack", 25, 0.5f, {"MoveFront"}},
             {"far basic attack beyond 20, late: sideways", "BasicAttack", 25, 0.9f, {"MoveToSide"}},
             {"far basic attack within 20: roll", "BasicAttack", 18, 0.5f, {"Roll"}},
             {"near below 14: block", "DownAttack", 13.9f, 0.6f, {"Block"}},
             {"d exactly 14 is far: up attack", "DownAttack", 14, 0.6f, {"UpAtk"}},
             {"a side jump has no row: attack", "JumpL", 8, 0.5f, {"SideAtkR"}, {9}},
             {"far, opponent backing straight: attack", "Movement", 20, 0, {"SideAtkR"}, {3}, {.vertical = -1}},
             {"far, opponent backing sideways: nothing", "Movement", 20, 0, {}, {}, {.vertical = -1, .horizontal = -1}},
             {"near weak: down attack", "Movement", 8, 0, {"DownAtk"}, {}, {.weak = true}},
             {"far weak: walk in", "Movement", 20, 0, {"MoveFront"}, {}, {.weak = true}},
             {"near at the edge: sidestep", "DownAttack", 8, 0.6f, {"Jump"}, {}, {.fromCentre = 21}},
         });
}

// Distance 8 is near and 10 is already far, so the far band starts earlier than in Hard. Inside it
// the weak row begins at 12, with 11 giving no move, and the basic attack turns from DownAtk at 14
// to a roll at exactly 15.
TEST_F(CpuMatchups, Legend) {
  // The answer to a far opponent backing away goes by the sign of its horizontal walk: 1 gives
  // SideAtkL, -1 gives SideAtkR, and 0 gives BasicAtk.
  Decide("Legend", "Fire",
         {
             {"near down attack: up attack", "DownAttack", 8, 0.5f, {"UpAtk"}},
             {"near, weak: up attack", "Movement", 8, 0, {"UpAtk"}, {}, {.weak = true}},
             {"near: attack", "Movement", 8, 0, {"SideAtkR"}, {9}},
             {"far weak within 12: nothing", "Movement", 11, 0, {}, {}, {.weak = true}},
             {"far weak from 12: up attack", "Movement", 12, 0, {"UpAtk"}, {}, {.weak = true}},
             {"far, backing to the right: left side attack", "Movement", 10, 0, {"SideAtkL"}, {},
              {.vertical = -1, .horizontal = 1}},
             {"far, backing to the left: right side attack", "Movement", 10, 0, {"SideAtkR"}, {},
              {.vertical = -1, .horizontal = -1}},
             {"far, backing straight: basic attack", "Movement", 10, 0, {"BasicAtk"}, {}, {.vertical = -1}},
             {"far, coming: walk in", "Movement", 10, 0, {"MoveFront"}},
             {"far up attack before 0.55: sideways", "UpAttack", 10, 0.5f, {"MoveToSide"}},
             {"far basic attack within 15: down attack", "BasicAttack", 14, 0.5f, {"DownAtk"}},
             {"far basic attack from 15: roll", "BasicAttack", 15, 0.5f, {"Roll"}},
             {"near at the edge: sidestep", "UpAttack", 8, 0.5f, {"Jump"}, {}, {.fromCentre = 21}},
         });
}

// Noob and Easy read the same move number differently: 3 is walking in for Noob but SideAtkL for
// Easy when walking round, and 2 is a drawn attack for Noob but a fixed one for Easy. Without a
// number both go by distance, with a back flip added up close.
TEST_F(CpuMatchups, TheRoutinesByTheMoveNumber) {
  Decide("Noob", "Fire",
         {
             {"close, no move number: back flip, then sideways", "Movement", 3, 0, {"BackFlip", "MoveToSide"}},
             {"move 3: walk in", "Movement", 8, 0, {"MoveFront"}, {}, {.easyMove = 3}},
             {"move 2: attack", "Movement", 8, 0, {"SideAtkR"}, {9}, {.easyMove = 2}},
         });
  // Easy takes no draws in these cases. Its move 2 goes by direction, UpAtk for 1 and DownAtk for
  // 0, and its move 6 by distance, rolling at 11 and flipping back at 8.
  DecideBy([&] { Cpu().Easy(); }, "Fire",
         {
             {"close: back flip, then sideways", "Movement", 4, 0, {"BackFlip", "MoveToSide"}},
             {"not close: sideways", "Movement", 6, 0, {"MoveToSide"}},
             {"move 2 walking round: up attack", "Movement", 8, 0, {"UpAtk"}, {}, {.easyMove = 2}},
             {"move 2 otherwise: down attack", "Movement", 8, 0, {"DownAtk"}, {}, {.dir = 0, .easyMove = 2}},
             {"move 3 walking round: left side attack", "Movement", 8, 0, {"SideAtkL"}, {}, {.easyMove = 3}},
             {"move 6 beyond 10: roll", "Movement", 11, 0, {"Roll"}, {}, {.easyMove = 6}},
             {"move 6 within 10: back flip", "Movement", 8, 0, {"BackFlip"}, {}, {.easyMove = 6}},
         });
}

// Checks the choice of routine, not its rows: the scene stays the same and just the two elements
// change, so different moves have to come from different routines. Pairs with Shadow on either
// side have no routine, and the list stays empty without even the clearing of the controls.
TEST_F(CpuMatchups, TheStrongestLevelPlaysTheRoutineOfThePair) {
  struct Pair {
    std::string cpu, opponent;
    Moves expected;
  };
  // Distance 2.9 and an up attack at 0.1 are picked so that the pairs differ. Water against Earth
  // flips back since 2.9 is below its limit of 3, while Water against Fire uses a side attack in
  // the same scene.
  Place({0, 0, 0}, {0, 0, 2.9f});
  Opponent("UpAttack", 0.1f);
  for (const Pair& p : std::vector<Pair>{
           {"Water", "Earth", {"restore", "BackFlip"}},
           {"Water", "Fire", {"restore", "SideAtkR"}},
           {"Light", "Air", {"restore", "SideAtkR", "Roll"}},
           {"Fire", "Shadow", {}},
           {"Shadow", "Fire", {}},
       }) {
    SCOPED_TRACE(p.cpu + " against " + p.opponent);
    Cpu().cpuElement = p.cpu;
    Cpu().playerElement = p.opponent;
    Clear();
    // Light against Air is the one pair here that draws: its early side attack takes the 1 as
    // SideAtkR, and the roll follows.
    Script(p.cpu == "Light" ? std::vector<int>{1} : std::vector<int>{});
    AITestAccess::Pro(Cpu());
    // The expected lists spell out "restore", because this test does not go through DecideBy,
    // which would add it.
    EXPECT_EQ(moves, p.expected);
  }
}

// The level follows the lead of the opponent's points over the CPU's. In these cases a lead of 2
// plays Pro, 1 Normal and 0 Noob. Hard mode acts like one more point of lead: 2:1 already plays
// Pro, 1:1 Normal and 0:1 Noob.
TEST_F(CpuMatchups, TheEntryChoosesTheLevelByThePoints) {
  Score* board = runtime.CreateObject("Score")->AddComponent<Score>();
  Cpu().Score = board;
  Cpu().cpuElement = "Fire";
  Cpu().playerElement = "Air";
  Place({0, 0, 0}, {0, 0, 8});
  // In this scene the three levels give three different moves, so the move alone tells which of
  // them was chosen.
  Opponent("UpAttack", 0.3f);
  // Hides the Case of the tables above inside this test; p is the opponent's points and e the
  // CPU's.
  struct Case {
    int p, e;
    bool hardMode;
    Moves expected;  // Pro rolls, Normal attacks, Noob walks sideways
    std::vector<int> draws;
  };
  for (const Case& c : std::vector<Case>{
           {2, 0, false, {"restore", "Roll"}, {}},
           {2, 0, true, {"restore", "Roll"}, {}},
           {2, 1, false, {"restore", "SideAtkR"}, {9}},
           {2, 1, true, {"restore", "Roll"}, {}},
           {1, 1, false, {"restore", "MoveToSide"}, {}},
           {1, 1, true, {"restore", "SideAtkR"}, {9}},
           {0, 1, true, {"restore", "MoveToSide"}, {}},
       }) {
    SCOPED_TRACE(std::to_string(c.p) + ":" + std::to_string(c.e) + (c.hardMode ? " hard" : ""));
    board->playerPoints = c.p;
    board->enemyPoints = c.e;
    Cpu().HardMode = c.hardMode;
    Clear();
    Script(c.draws);
    // The entry reads the board, the mode and the elements at the time of the call, so they are
    // set before it in each round.
    Cpu().SinglePlay();
    EXPECT_EQ(moves, c.expected);
  }
}

}  // namespace
}  // namespace vantor::testing
