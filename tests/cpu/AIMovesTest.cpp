// The CPU's virtual controller: what each primitive writes and where its guard diverts it, the
// pickers' draws, the timed-move window, walking, the bounded redraw of diverted side attacks,
// and the specials and the block on the game clock.
#include <cmath>
#include <functional>
#include <limits>

#include "attacks/AuraController.h"
#include "core/AnimatorStatesManager.h"
#include "cpu/CpuFixture.h"
#include "engine/core/Time.h"

namespace vantor::testing {
namespace {

using Primitive = void (AI::*)();

// Runs the CPU fighter's moves and pickers one call at a time and checks what comes out: the move
// names logged in `moves`, the draw bounds logged in `asked`, the animator parameters and the
// charge. Tests mostly place the fighters, clear the logs, script the random draws, make the call
// and compare. Table-driven tests reuse one fixture for all their rows, so each row must reset
// whatever the previous one left behind. The timed tests also step the runtime under a changed
// time scale, so real seconds and game seconds differ there.
class CpuMoves : public CpuFixture {};

TEST_F(CpuMoves, PrimitivesWriteTheirParametersAndTheirGuardsDivert) {
  // A half turn about the vertical axis. At z = -16 the centre lies ahead of an unturned fighter
  // but behind this one, which is what separates the two back flip rows at 16.
  const engine::Quaternion facingAway = engine::Quaternion::Euler({0.f, 180.f, 0.f});
  struct Case {
    const char* what;
    Primitive call;
    std::string element;
    int moveSet;
    // The CPU's position. The opponent stays at z = 30 throughout, so the 13, 14 and 15.5 in the
    // labels are distances from the origin.
    engine::Vector3 at;
    engine::Quaternion facing;
    // Written to the meter's shieldDamage. The rows straddle the limit: at 4.9 the block still
    // goes up, at 5 it turns into a sidestep.
    float shieldWear;
    bool blockHeld;
    // Holds the move that finally ran, not the one asked for: a diverted DownAtk logs just
    // "UpAtk". An empty list means the call was refused outright.
    Moves expected;
    float vertical, horizontal;
    const char* flag;  // nullptr: neither flag raised
  };
  const engine::Quaternion id = engine::Quaternion::identity();
  const std::vector<Case> cases = {
      {"basic", &AI::BasicAtk, "Fire", 0, {}, id, 0, false, {"BasicAtk"}, 0, 0, "Attack"},
      {"up", &AI::UpAtk, "Fire", 0, {}, id, 0, false, {"UpAtk"}, 1, 0, "Attack"},
      {"down", &AI::DownAtk, "Fire", 0, {20, 0, 0}, id, 0, false, {"DownAtk"}, -1, 0, "Attack"},
      {"earth down at 14, set 0", &AI::DownAtk, "Earth", 0, {14, 0, 0}, id, 0, false, {"UpAtk"}, 1, 0, "Attack"},
      {"earth down at 14, set 1", &AI::DownAtk, "Earth", 1, {14, 0, 0}, id, 0, false, {"DownAtk"}, -1, 0, "Attack"},
      {"earth down at 13", &AI::DownAtk, "Earth", 0, {13, 0, 0}, id, 0, false, {"DownAtk"}, -1, 0, "Attack"},
      {"air down at 15.5", &AI::DownAtk, "Air", 0, {15.5f, 0, 0}, id, 0, false, {"UpAtk"}, 1, 0, "Attack"},
      {"air down at 15", &AI::DownAtk, "Air", 0, {15, 0, 0}, id, 0, false, {"DownAtk"}, -1, 0, "Attack"},
      {"side left", &AI::SideAtkL, "Fire", 0, {}, id, 0, false, {"SideAtkL"}, 0, -1, "Attack"},
      {"side right", &AI::SideAtkR, "Fire", 0, {}, id, 0, false, {"SideAtkR"}, 0, 1, "Attack"},
      {"roll", &AI::Roll, "Fire", 0, {}, id, 0, false, {"Roll"}, 1, 0, "Jump"},
      {"back flip near the centre", &AI::BackFlip, "Fire", 0, {0, 0, -15}, id, 0, false, {"BackFlip"}, -1, 0, "Jump"},
      {"back flip at 16 facing the centre", &AI::BackFlip, "Fire", 0, {0, 0, -16}, id, 0, false, {"Block"}, 0, 0, "Jump"},
      {"back flip at 16 facing away", &AI::BackFlip, "Fire", 0, {0, 0, -16}, facingAway, 0, false, {"BackFlip"}, -1, 0, "Jump"},
      {"sidestep, centre on the right", &AI::Jump, "Fire", 0, {-10, 0, 0}, id, 0, false, {"Jump"}, 0, 1, "Jump"},
      {"sidestep, centre on the left", &AI::Jump, "Fire", 0, {10, 0, 0}, id, 0, false, {"Jump"}, 0, -1, "Jump"},
      {"sidestep, centre ahead", &AI::Jump, "Fire", 0, {0, 0, -10}, id, 0, false, {"Jump"}, 0, 1, "Jump"},
      {"block", &AI::Block, "Fire", 0, {}, id, 4.9f, false, {"Block"}, 0, 0, "Jump"},
      {"block with the shield worn", &AI::Block, "Fire", 0, {-10, 0, 0}, id, 5.f, false, {"Jump"}, 0, 1, "Jump"},
      {"block while one is held", &AI::Block, "Fire", 0, {}, id, 0, true, {}, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to wipe the previous row's parameters: the last row expects zeros and no flag, right
    // after a sidestep that set Horizontal to 1 and raised Jump. It comes before the move set is
    // written so that it can't undo it.
    CpuAnim().Rebind();
    CpuAnim().SetInteger("BasicAttack", c.moveSet);
    Cpu().cpuElement = c.element;
    // A block that succeeds leaves this true, and the next Block call would then be refused, so
    // every row sets it explicitly.
    Cpu().blockActive = c.blockHeld;
    CpuMeter().shieldDamage = c.shieldWear;
    Place(c.at, {0, 0, 30}, c.facing);
    Clear();
    (Cpu().*c.call)();
    EXPECT_EQ(moves, c.expected);
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("Vertical"), c.vertical);
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("Horizontal"), c.horizontal);
    // With a null flag the && stops before a std::string is built from it, and the expectation
    // becomes false for both Attack and Jump.
    EXPECT_EQ(CpuAnim().GetBool("Attack"), c.flag && std::string(c.flag) == "Attack");
    EXPECT_EQ(CpuAnim().GetBool("Jump"), c.flag && std::string(c.flag) == "Jump");
    // Also covers the back flip that was diverted into a block: it must really hold the block, not
    // merely log the name.
    if (c.expected == Moves{"Block"}) {
      EXPECT_TRUE(Cpu().blockActive);
    }
    // Drops calls still scheduled on the CPU, so that a move's delayed follow-up can't carry over
    // into the next row.
    Cpu().CancelInvoke();
  }
}

TEST_F(CpuMoves, RestoreClearsTheWalkOnlyForLowMoveNumbers) {
  // 3 and 4 sit on either side of the limit: restore stops the walk at 3 but leaves it running at
  // 4.
  for (int easyMove : {0, 3, 4}) {
    SCOPED_TRACE(easyMove);
    Cpu().easyMove = easyMove;
    Cpu().moving = true;
    // The attack raises the Attack flag and the side walk sets SVertical to 0.5, so restore has
    // something to clear. At 4 that 0.5 must survive.
    Cpu().BasicAtk();
    Cpu().MoveToSide();
    Cpu().restore();
    EXPECT_FALSE(CpuAnim().GetBool("Attack"));
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("Vertical"), 0.f);
    const bool cleared = easyMove <= 3;
    EXPECT_EQ(Cpu().moving, !cleared);
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SVertical"), cleared ? 0.f : 0.5f);
  }
}

TEST_F(CpuMoves, MoveToSideBlendsTheWalkAndSidestepsPastTheEdge) {
  Cpu().direction = -1;
  // Exactly 24 from the centre still counts as inside, while 24.5 below does not.
  Place({-24.f, 0, 0}, {0, 0, 30});
  Cpu().MoveToSide();
  EXPECT_EQ(moves, Moves{"MoveToSide"}) << "within 24: no sidestep";
  EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SVertical"), 0.5f);
  EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SHorizontal"), -1.f);
  Place({-24.5f, 0, 0}, {0, 0, 30});
  Clear();
  Cpu().MoveToSide();
  // The walk is logged first and the sidestep second, so going past the edge adds a move rather
  // than replacing the walk.
  EXPECT_EQ(moves, (Moves{"MoveToSide", "Jump"}));
}

TEST_F(CpuMoves, RandomPickersMapEachDrawToItsMove) {
  struct Case {
    const char* picker;
    Primitive call;
    // The upper bound is exclusive: RandomAtk2 asks for 1 to 10 and its highest outcome is 9.
    int lo, hi;  // the draw asked for
    // Pairs of a scripted draw and the move it must give. Not every draw is listed: RandomAtk2
    // leaves out 2 and RandomSideOrBasic leaves out 4.
    std::vector<std::pair<int, std::string>> outcomes;
  };
  // The numbering differs from picker to picker, so draws can't be carried over: 1 means SideAtkR
  // in RandomSideOrBasic, UpAtk in RandomSideOrUpAtk and BasicAtk in RandomAtk2.
  const std::vector<Case> cases = {
      {"RandomAtk2", &AI::RandomAtk2, 1, 10,
       {{1, "BasicAtk"}, {3, "BasicAtk"}, {4, "UpAtk"}, {5, "UpAtk"}, {6, "DownAtk"}, {7, "DownAtk"}, {8, "SideAtkL"}, {9, "SideAtkR"}}},
      {"RandomAtkFront", &AI::RandomAtkFront, 0, 3, {{0, "BasicAtk"}, {1, "DownAtk"}, {2, "UpAtk"}}},
      {"RandomAtkButDownAtk", &AI::RandomAtkButDownAtk, 0, 5,
       {{0, "BasicAtk"}, {1, "BasicAtk"}, {2, "SideAtkL"}, {3, "SideAtkR"}, {4, "UpAtk"}}},
      {"RandomAtkSide", &AI::RandomAtkSide, 0, 2, {{0, "SideAtkL"}, {1, "SideAtkR"}}},
      {"RandomAtkStrong", &AI::RandomAtkStrong, 0, 2, {{0, "UpAtk"}, {1, "DownAtk"}}},
      {"RandomSideOrBasic", &AI::RandomSideOrBasic, 1, 6,
       {{1, "SideAtkR"}, {2, "SideAtkL"}, {3, "BasicAtk"}, {5, "BasicAtk"}}},
      {"RandomSideOrUpAtk", &AI::RandomSideOrUpAtk, 1, 4, {{1, "UpAtk"}, {2, "SideAtkL"}, {3, "SideAtkR"}}},
      {"RandomSideOrDownAtk", &AI::RandomSideOrDownAtk, 1, 4, {{1, "DownAtk"}, {2, "SideAtkL"}, {3, "SideAtkR"}}},
      {"RandomBasicAtk", &AI::RandomBasicAtk, 0, 3, {{0, "SideAtkL"}, {1, "SideAtkR"}, {2, "BasicAtk"}}},
  };
  for (const Case& c : cases) {
    for (const auto& [draw, move] : c.outcomes) {
      SCOPED_TRACE(std::string(c.picker) + " draw " + std::to_string(draw));
      Clear();
      Script({draw});
      (Cpu().*c.call)();
      EXPECT_EQ(moves, Moves{move});
      // Fatal on failure, because the next line indexes the first entry. It also proves that the
      // picker drew once and not more.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], std::make_pair(c.lo, c.hi));
    }
  }
}

TEST_F(CpuMoves, ElementPickersChooseByElementMoveSetAndDistance) {
  struct Case {
    const char* picker;
    Primitive call;
    std::string element;
    int moveSet;
    // Distance to the opponent along z. The CPU itself stands at the centre, so the DownAtk guards
    // that depend on distance from the centre stay out of play.
    float d;
    // Consumed in order. Earth's evasion with {0, 1} first declines the roll on 0, then picks the
    // right side attack on 1. An empty list means the picker must decide without drawing.
    std::vector<int> draws;
    Moves expected;
  };
  // The draw reveals which sub-picker ran. Air at 12.9 accepts a 9, which only the nine-way draw
  // has; at 13 a 2 gives UpAtk, as in RandomAtkFront. Earth with set 0 keeps the nine-way draw
  // even at 20, where a 6 gives DownAtk. An element no branch knows, "Stone", neither draws nor
  // attacks.
  const std::vector<Case> cases = {
      // General attack: near 13 the nine-way draw, beyond it a front or a no-down draw.
      {"RandomAtk", &AI::RandomAtk, "Air", 0, 12.9f, {9}, {"SideAtkR"}},
      {"RandomAtk", &AI::RandomAtk, "Air", 0, 13.f, {2}, {"UpAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Water", 1, 13.f, {4}, {"UpAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Earth", 0, 20.f, {6}, {"DownAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Earth", 1, 20.f, {0}, {"BasicAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Fire", 0, 20.f, {2}, {"SideAtkL"}},
      {"RandomAtk", &AI::RandomAtk, "Fire", 1, 20.f, {1}, {"DownAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Light", 1, 4.f, {}, {"DownAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Light", 1, 8.f, {8}, {"SideAtkL"}},
      {"RandomAtk", &AI::RandomAtk, "Shadow", 1, 20.f, {4}, {"UpAtk"}},
      {"RandomAtk", &AI::RandomAtk, "Stone", 0, 8.f, {}, {}},
      // Quick counter.
      {"FastAttack", &AI::FastAttack, "Air", 0, 9.f, {1}, {"SideAtkR"}},
      {"FastAttack", &AI::FastAttack, "Air", 0, 10.f, {}, {"BasicAtk"}},
      {"FastAttack", &AI::FastAttack, "Water", 1, 4.f, {}, {"SideAtkR"}},
      {"FastAttack", &AI::FastAttack, "Earth", 1, 9.f, {3}, {"BasicAtk"}},
      {"FastAttack", &AI::FastAttack, "Fire", 0, 5.f, {}, {"BasicAtk"}},
      {"FastAttack", &AI::FastAttack, "Fire", 1, 9.f, {0}, {"SideAtkL"}},
      {"FastAttack", &AI::FastAttack, "Light", 1, 4.f, {}, {"DownAtk"}},
      {"FastAttack", &AI::FastAttack, "Light", 0, 6.f, {1}, {"SideAtkR"}},
      // Counter to a ground attack.
      {"FastAttackFloor", &AI::FastAttackFloor, "Fire", 0, 4.f, {0}, {"SideAtkL"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Fire", 0, 9.f, {}, {"DownAtk"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Fire", 0, 10.f, {}, {"UpAtk"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Air", 1, 15.f, {1}, {"SideAtkR"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Earth", 0, 14.f, {}, {"DownAtk"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Light", 0, 6.f, {0}, {"UpAtk"}},
      {"FastAttackFloor", &AI::FastAttackFloor, "Shadow", 0, 6.f, {}, {"SideAtkR"}},
      // Timed evasion: a roll on 1 for everyone, otherwise by element.
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Earth", 0, 8.f, {1}, {"Roll"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Fire", 0, 9.f, {0}, {"DownAtk"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Fire", 0, 10.f, {0}, {"Roll"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Earth", 0, 8.f, {0, 1}, {"SideAtkR"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Water", 1, 8.f, {0}, {"SideAtkR"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Air", 1, 8.f, {0, 2}, {"UpAtk"}},
      {"EvadeAttackDelay", &AI::EvadeAttackDelay, "Shadow", 0, 8.f, {0}, {"UpAtk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picker) + " " + c.element + " set " + std::to_string(c.moveSet) + " d " +
                 std::to_string(c.d));
    CpuAnim().SetInteger("BasicAttack", c.moveSet);
    Cpu().cpuElement = c.element;
    Place({0, 0, 0}, {0, 0, c.d});
    Clear();
    Script(c.draws);
    (Cpu().*c.call)();
    EXPECT_EQ(moves, c.expected);
    // Catches a picker that reached the right move through fewer draws than the row foresees.
    EXPECT_TRUE(script.empty()) << "draws left over";
  }
}

// Builds the same fixture around a CPU named Vinea, because the shield diversion depends on the
// fighter's name as well as on the raised flags.
class VineaCpu : public CpuFixture {
 protected:
  std::string CpuName() const override { return "Vinea"; }
};

TEST_F(VineaCpu, ASideAttackTowardARaisedShieldDrawsAgainAtMostABoundedNumberOfTimes) {
  // The two preconditions for the diversion. Without them the side attacks would simply run and
  // the counts below would mean nothing.
  ASSERT_EQ(cpu->name, "Vinea(Clone)");
  ASSERT_EQ(Cpu().cpuElement, "Water");
  Place({0, 0, 0}, {0, 0, 8});
  SetShieldFlag(cpu, "LeftShieldOn", true);

  Script({8, 8, 1});  // the general attack draws the left side attack twice more, then a basic one
  Cpu().SideAtkL();
  EXPECT_EQ(moves, Moves{"BasicAtk"});
  // Both left attacks drawn on 8 were diverted as well, so three draws were spent, yet only the
  // final basic attack was logged.
  EXPECT_EQ(asked.size(), 3u);

  Clear();
  // Exactly as many left-side draws as the limit allows. Without the limit, diversion and redraw
  // would keep calling each other for as long as 8 came up.
  Script(std::vector<int>(AI::kMaxAttackDraws, 8));
  Cpu().RandomAtk();
  EXPECT_TRUE(moves.empty()) << "every draw diverted: the tick attacks no more";
  EXPECT_EQ(asked.size(), static_cast<size_t>(AI::kMaxAttackDraws));

  Clear();
  // The left shield is still raised from above, so this shows that each flag guards only its own
  // side.
  Cpu().SideAtkR();
  EXPECT_EQ(moves, Moves{"SideAtkR"}) << "the other side is free";
  SetShieldFlag(cpu, "RightShieldOn", true);
  Clear();
  // With both shields up, 9 picks the right side attack, which is diverted, and 1 then gives the
  // basic one.
  Script({9, 1});
  Cpu().RandomAtk();
  EXPECT_EQ(moves, Moves{"BasicAtk"});
}

TEST_F(CpuMoves, ShieldFlagsOnlyDivertTheWaterFighterOfThatName) {
  // The same flag that diverts Vinea is raised on the default fighter, whose left attack must go
  // through without a redraw.
  SetShieldFlag(cpu, "LeftShieldOn", true);
  Cpu().SideAtkL();
  EXPECT_EQ(moves, Moves{"SideAtkL"});
}

TEST_F(CpuMoves, DoInTimeRunsTheStoredMoveOnlyStrictlyInsideTheWindow) {
  struct Case {
    float t;
    bool runs;
  };
  // Both ends of the 0.2 to 0.6 window are excluded: 0.2 and 0.6 themselves don't run, while 0.21
  // and 0.59 do.
  const std::vector<Case> cases = {{0.2f, false}, {0.21f, true}, {0.3f, true}, {0.5f, true}, {0.59f, true}, {0.6f, false}, {0.1f, false}};
  int ran = 0;
  int actionRan = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Opponent("UpAttack", c.t);
    ran = 0;
    // DoInTime runs this stored move. The lambda passed as its argument only counts, so that the
    // check after the loop can show it was ignored.
    Cpu().callback = [&] { ++ran; };
    Cpu().DoInTime([&] { ++actionRan; }, 0.2f, 0.6f);
    EXPECT_EQ(ran, c.runs ? 1 : 0);
  }
  EXPECT_EQ(actionRan, 0) << "the argument is never run, only the stored move";
}

TEST_F(CpuMoves, EvadeAttackTimesTheEvasionInItsWindow) {
  Opponent("BasicAttack", 0.15f);
  Script({1});
  Cpu().EvadeAttack();
  EXPECT_EQ(moves, Moves{"Roll"});
  Clear();
  // Outside the window no draw is scripted, so the evasion has to give up before it asks for one.
  Opponent("BasicAttack", 0.25f);
  Cpu().EvadeAttack();
  EXPECT_TRUE(moves.empty());
}

TEST_F(CpuMoves, WalkingMovesSevenUnitsASecondAlongTheBlendedDirection) {
  struct Case {
    int direction;
    float sv;
    // Unit length, so walking sideways is no faster than walking ahead: (-1, 0, 0.5) becomes about
    // (-0.89, 0, 0.45).
    engine::Vector3 heading;
  };
  const std::vector<Case> cases = {
      {0, 1.f, {0, 0, 1}},
      {-1, 0.5f, engine::Vector3{-1.f, 0.f, 0.5f}.normalized()},
      {1, 0.5f, engine::Vector3{1.f, 0.f, 0.5f}.normalized()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Place({0, 0, 0}, {0, 0, 20});
    Cpu().direction = c.direction;
    runtime.Step(kFrame);  // a frame with a known time step
    // The frame just stepped may have moved the fighters. Starting again from the origin makes the
    // position after Move equal to the displacement.
    Place({0, 0, 0}, {0, 0, 20});
    Cpu().Move();
    const engine::Vector3 moved = cpu->transform().position();
    const float step = AI::kWalkSpeed * engine::Time::deltaTime();
    EXPECT_NEAR(moved.x, c.heading.x * step, 1e-4f);
    EXPECT_NEAR(moved.z, c.heading.z * step, 1e-4f);
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SVertical"), c.sv);
    EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SHorizontal"), static_cast<float>(c.direction));
    EXPECT_TRUE(moves.empty()) << "far from the opponent: no attack";
  }
  Place({0, 0, 0}, {0, 0, 2.4f});
  Script({1});
  Cpu().Move();
  EXPECT_EQ(moves, Moves{"BasicAtk"}) << "within 2.5 of the opponent the walk attacks";
}

TEST_F(CpuMoves, WithoutAnOpponentTheWalkNeverAttacks) {
  // One unit apart is well inside the 2.5 attack reach, so only the opponent's absence can explain
  // why no attack follows.
  Place({0, 0, 0}, {0, 0, 1.f});
  runtime.DestroyImmediately(player);
  // The fixture's pointer would otherwise dangle after the immediate destruction.
  player = nullptr;
  // Infinity fails any "closer than" test, so the walk needs no separate case for a missing
  // opponent.
  EXPECT_EQ(Cpu().DistanceFromPlayer(), std::numeric_limits<float>::infinity());
  Cpu().direction = 0;
  for (int k = 0; k < 3; ++k) Cpu().Move();  // an unscripted draw would fail the test
  EXPECT_TRUE(moves.empty()) << "nobody is within reach";
  EXPECT_GT(cpu->transform().position().z, 0.f) << "it still walks";
}

TEST_F(CpuMoves, TheFrameWalksOnlyWhileMovingAndNotStunned) {
  Place({0, 0, 0}, {0, 0, 20});
  Cpu().direction = 0;
  Cpu().moving = true;
  CpuAnim().SetBool("Stunned", true);
  runtime.Step(kFrame);
  // Direction 0 would have written 1 here, as it does once the stun is lifted, so 0 shows that the
  // frame never reached the walk.
  EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SVertical"), 0.f);
  CpuAnim().SetBool("Stunned", false);
  runtime.Step(kFrame);
  EXPECT_FLOAT_EQ(CpuAnim().GetFloat("SVertical"), 1.f);
}

TEST_F(CpuMoves, SensingAnswersForTheCentreAndTheEdge) {
  Place({0, 0, 0}, {0, 0, 20});
  EXPECT_FALSE(Cpu().IsCenterOnFront()) << "at the centre itself";
  EXPECT_EQ(Cpu().CenterSide(), "Front");
  Place({0, 0, -5}, {0, 0, 20});
  EXPECT_TRUE(Cpu().IsCenterOnFront());
  Place({-5, 0, 0}, {0, 0, 20});
  EXPECT_EQ(Cpu().CenterSide(), "Left") << "the centre on the fighter's right gives the positive sign";
  EXPECT_FALSE(Cpu().IsCenterOnFront());
  struct Edge {
    engine::Vector3 at;
    bool near;
  };
  // Each axis is measured on its own: (-11, 0, 11) is about 15.6 from the centre and still not
  // near the edge, while 11.1 along a single axis is.
  for (const Edge& e : std::vector<Edge>{{{11, 0, 0}, false}, {{11.1f, 0, 0}, true}, {{0, 0, -11.1f}, true}, {{-11, 0, 11}, false}}) {
    Place(e.at, {0, 0, 20});
    EXPECT_EQ(Cpu().IsNearEdge(), e.near) << e.at.x << "," << e.at.z;
  }
  // A 3-4-5 triangle gives the centre distance, and the opponent is 6 further along z, so the two
  // distances can't be mistaken for each other.
  Place({3, 0, 4}, {3, 0, 10});
  EXPECT_FLOAT_EQ(Cpu().DistanceFromCenter(), 5.f);
  EXPECT_FLOAT_EQ(Cpu().DistanceFromPlayer(), 6.f);
}

TEST_F(CpuMoves, TheBlockIsHeldForOneAndAHalfSecondsOfGameTime) {
  engine::Time::SetTimeScale(2.f);
  Cpu().Block();
  ASSERT_TRUE(Cpu().blockActive);
  StepSeconds(0.7f);  // 1.4 s of game time
  EXPECT_TRUE(Cpu().blockActive);
  Clear();
  // The refused call must not restart the hold either: the block still ends at 1.6 s of game time,
  // counted from the first call.
  Cpu().Block();
  EXPECT_TRUE(moves.empty()) << "no second block while one is held";
  StepSeconds(0.1f);
  EXPECT_FALSE(Cpu().blockActive);
  // The time scale is global state, so it is put back before other tests run.
  engine::Time::SetTimeScale(1.f);
}

TEST_F(CpuMoves, SpecialsAwakenForTwentyFiveSecondsThenFireOnceMoreThenOnlyPinTheCharge) {
  auto* hub = cpu->GetComponent<AnimatorStatesManager>();
  ASSERT_NE(hub, nullptr);
  Cpu().SetRandomSource({});  // the walking direction is redrawn while the clock runs
  // At this scale the two steps below land on either side of the 25 s mark: 19.9 s gives 24.875
  // and a further 0.2 s gives 25.125.
  engine::Time::SetTimeScale(1.25f);
  CpuMeter().specialCharge = 12.f;
  Cpu().Special();
  EXPECT_EQ(moves, Moves{"Special"});
  EXPECT_TRUE(CpuAnim().GetBool("Special"));
  EXPECT_FLOAT_EQ(CpuMeter().specialCharge, 0.f);
  EXPECT_TRUE(Cpu().SpecialDone);
  // Set by hand, so that its later fall can be put down to the timer.
  hub->awakening = true;
  // Lowers the trigger the first special raised.
  CpuAnim().ResetTrigger("Special");

  StepSeconds(19.9f);  // 24.875 s of game time
  EXPECT_EQ(CpuAnim().GetInteger("NumSpecials"), 0);
  EXPECT_TRUE(hub->awakening);
  // A charge gained during the awakening, so that the zero checked below must come from its end
  // and not from the first special.
  CpuMeter().specialCharge = 3.f;
  StepSeconds(0.2f);
  EXPECT_EQ(CpuAnim().GetInteger("NumSpecials"), 1);
  EXPECT_FALSE(hub->awakening);
  EXPECT_FLOAT_EQ(CpuMeter().specialCharge, 0.f);
  engine::Time::SetTimeScale(1.f);

  Clear();
  CpuAnim().ResetTrigger("Special");
  // NumSpecials is now 1, which selects the second special: it fires at once and drops the charge
  // to -100 instead of 0.
  Cpu().Special();
  EXPECT_EQ(moves, Moves{"Special2"});
  EXPECT_TRUE(CpuAnim().GetBool("Special"));
  EXPECT_FLOAT_EQ(CpuMeter().specialCharge, -100.f);

  Clear();
  CpuAnim().ResetTrigger("Special");
  // A full-looking charge must not bring back a third special: the call only forces it down to
  // -100 again, with no move and no trigger.
  CpuMeter().specialCharge = 20.f;
  Cpu().Special();
  EXPECT_TRUE(moves.empty());
  EXPECT_FALSE(CpuAnim().GetBool("Special"));
  EXPECT_FLOAT_EQ(CpuMeter().specialCharge, -100.f);
}

TEST_F(CpuMoves, HasSpecialNeedsThePairedKey) {
  EXPECT_FALSE(Cpu().HasSpecial());
  // A key stored for a different fighter must not count.
  engine::Settings::SetInt("Ren", 1);
  EXPECT_FALSE(Cpu().HasSpecial()) << "Amon pairs with Rina";
  engine::Settings::SetString("Rina", "");
  EXPECT_TRUE(Cpu().HasSpecial());
  // Rina's key is still stored, so the answer turns false through the name alone, which is
  // therefore read at each call.
  cpu->name = "Raven(Clone)";
  EXPECT_FALSE(Cpu().HasSpecial());
}

}  // namespace
}  // namespace vantor::testing
