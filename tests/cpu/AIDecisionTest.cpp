// The decision tick in the real battle scene: the level routine it runs by mode, tournament level
// and battle, points and stored level; the edge escape, forced moves and the evasion-only mode;
// the battle's toggle at "GO!"; and an AI put on the player's fighter against the computer's.
#include <gtest/gtest.h>

#include "core/BattleFixture.h"
#include "core/TournamentController.h"
#include "cpu/AI.h"
#include "cpu/AIToggle.h"
#include "cpu/CpuFixture.h"
#include "engine/ui/Toggle.h"

namespace vantor::testing {
namespace {

// Runs the decisions in the real battle scene, where the computer's fighter is the guest and the
// player's is the host.
class CpuDecision : public BattleFixture {
 protected:
  void Open(GameMode mode) {
    OpenBattle(mode);
    // An AI fills in cpuElement when it starts, so a non-empty value shows that its first frame
    // has passed and that its fields can be overwritten from now on.
    ASSERT_TRUE(StepUntil([] { return guest() && host() && guest()->GetComponent<AI>()->cpuElement != ""; }, 5.0));
  }
  AI& Cpu() { return *guest()->GetComponent<AI>(); }
  TournamentController& Tournament() {
    // A battle opened directly may have no tournament state, so one is made on demand. It
    // registers at creation and can be used without a step.
    if (!TournamentController::i) runtime.CreateObject("Tournament")->AddComponent<TournamentController>();
    return *TournamentController::i;
  }
};

TEST_F(CpuDecision, TheLevelRoutineFollowsModeTournamentPointsAndStoredLevel) {
  // Stored before the battle opens, because the AI reads the setting on its first frame.
  engine::Settings::SetInt("CpuMode", 4);
  Open(GameMode::SinglePlayer);
  EXPECT_EQ(Cpu().modeCpu, 4) << "read from the stored setting on the first frame";
  using L = AI::Level;
  struct Case {
    GameMode mode;
    int tourneyLevel, battle;
    int p, e;  // the player's and the computer's points
    int cpuMode;
    L expected;
  };
  const GameMode T = GameMode::Tournament, S = GameMode::Survival, P = GameMode::SinglePlayer;
  // The selectors weigh the score: at tournament level 1, battle 3, a score of 1:1 gives Lv1, 2:1
  // gives Lv2 and 2:0 gives Lv3. At level 3 the order differs, as 2:0 drops back to Lv2. Survival
  // moves up at 6 and 10 points. A level, battle or stored mode outside the table gives None.
  const std::vector<Case> cases = {
      // Tournament by level and battle (1:1, so the selectors play their "level" column).
      {T, 1, 2, 1, 1, 0, L::Lv1}, {T, 1, 3, 1, 1, 0, L::Lv1}, {T, 1, 4, 1, 1, 0, L::Lv2},
      {T, 2, 2, 1, 1, 0, L::Lv1}, {T, 2, 3, 1, 1, 0, L::Lv2}, {T, 2, 4, 1, 1, 0, L::Lv3},
      {T, 3, 2, 1, 1, 0, L::Lv2}, {T, 3, 3, 1, 1, 0, L::Lv3}, {T, 3, 4, 1, 1, 0, L::Lv3},
      {T, 3, 5, 1, 1, 0, L::None}, {T, 4, 2, 1, 1, 0, L::None}, {T, 0, 3, 1, 1, 0, L::None},
      {T, 1, 1, 1, 1, 0, L::None},
      // Selectors: 2 to 0 for the player first, then ahead, level, behind.
      {T, 1, 3, 2, 0, 0, L::Lv3}, {T, 1, 3, 2, 1, 0, L::Lv2}, {T, 1, 3, 0, 2, 0, L::Lv1},
      {T, 2, 3, 2, 0, 0, L::Lv3}, {T, 2, 3, 1, 0, 0, L::Lv3}, {T, 2, 3, 0, 1, 0, L::Lv1},
      {T, 3, 3, 2, 0, 0, L::Lv2}, {T, 3, 3, 2, 1, 0, L::Lv3}, {T, 3, 3, 1, 2, 0, L::Lv2},
      // Survival by the player's points.
      {S, 0, 0, 5, 0, 0, L::Lv1}, {S, 0, 0, 6, 0, 0, L::Lv2}, {S, 0, 0, 9, 0, 0, L::Lv2}, {S, 0, 0, 10, 0, 0, L::Lv3},
      // Other modes by the stored level.
      {P, 0, 0, 0, 0, 0, L::Lv1}, {P, 0, 0, 1, 0, 1, L::Lv2}, {P, 0, 0, 0, 1, 2, L::Lv1},
      {P, 0, 0, 1, 1, 2, L::Lv2}, {P, 0, 0, 1, 1, 3, L::Lv3}, {P, 0, 0, 0, 0, 4, L::Lv3},
      {P, 0, 0, 0, 0, 5, L::None}, {P, 0, 0, 0, 0, -1, L::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " level " + std::to_string(c.tourneyLevel) +
                 " battle " + std::to_string(c.battle) + " points " + std::to_string(c.p) + ":" + std::to_string(c.e) +
                 " CpuMode " + std::to_string(c.cpuMode));
    SystemManager::i->mode = c.mode;
    Tournament().tourneyLevel = c.tourneyLevel;
    Tournament().battle = c.battle;
    Score::score->playerPoints = c.p;
    Score::score->enemyPoints = c.e;
    Cpu().modeCpu = c.cpuMode;
    // Each case makes a single decision by hand. The AI is on just for that call, and a block left
    // from the case before is cleared so that it cannot carry over.
    Cpu().on = true;
    Cpu().blockActive = false;
    Cpu().NewAI();
    EXPECT_EQ(Cpu().lastLevel(), c.expected);
    Cpu().on = false;
  }
}

TEST_F(CpuDecision, ATournamentWithoutItsStateTakesNoDecision) {
  Open(GameMode::Tournament);
  // Destroying the object at once empties the instance handle as well, so the decision meets a
  // tournament mode with no state behind it and picks no routine.
  if (TournamentController::i) runtime.DestroyImmediately(&TournamentController::i->object());
  ASSERT_FALSE(TournamentController::i);
  Cpu().on = true;
  Cpu().NewAI();
  EXPECT_EQ(Cpu().lastLevel(), AI::Level::None);
}

TEST_F(CpuDecision, AtGoTheToggleStartsTheCpuOrMakesAPracticeBattle) {
  for (bool toggleOn : {true, false}) {
    SCOPED_TRACE(toggleOn ? "toggle on" : "toggle off");
    Open(GameMode::SinglePlayer);
    auto* toggle = registry().aiToggle->GetComponent<engine::ui::Toggle>();
    ASSERT_NE(toggle, nullptr);
    // Set without notifying, so the toggle's listeners do not run. What happens at "GO!" then
    // comes from the battle reading the toggle and not from this change.
    toggle->SetIsOnWithoutNotify(toggleOn);
    // enabled and on are separate: the component runs during the countdown, but it takes no
    // decisions until on is set.
    EXPECT_TRUE(Cpu().enabled()) << "enabled by the toggle before the countdown ends";
    EXPECT_FALSE(Cpu().on);
    StepToGo();
    EXPECT_EQ(Cpu().on, toggleOn);
    EXPECT_EQ(GameController::i->practiceMode, !toggleOn);
    // Measured from after the countdown over one second. The two bounds, 1 and 0.5, leave a gap so
    // that a small drift does not count as walking.
    const engine::Vector3 start = guest()->transform().position();
    StepFor(1.0);
    const float walked = engine::Vector3::Distance(start, guest()->transform().position());
    if (toggleOn)
      EXPECT_GT(walked, 1.f) << "the CPU walks";
    else
      EXPECT_LT(walked, 0.5f) << "the CPU stands";
    if (!toggleOn) {
      // This call does notify, so the AI is on at once without a step. practiceMode was settled at
      // "GO!" and is not taken back.
      toggle->SetIsOn(true);  // switched on during the battle
      EXPECT_TRUE(Cpu().on);
      EXPECT_TRUE(GameController::i->practiceMode) << "the battle stays a practice battle";
    }
    runtime.DestroyAllImmediately();
  }
}

TEST_F(CpuDecision, AnAiOnThePlayersFighterFightsTheComputersFighter) {
  Open(GameMode::SinglePlayer);
  AI& hostAi = *host()->GetComponent<AI>();
  // The opponent is chosen before the AI is enabled, so its first frame already works with the
  // guest.
  hostAi.PlayAgainst(guest());
  hostAi.SetEnabled(true);
  StepUntil([&] { return hostAi.cpuElement != ""; }, 1.0);
  // player and playerElement describe the opponent, whichever fighter that is, while cpuElement
  // belongs to the AI's own fighter.
  EXPECT_EQ(hostAi.player.get(), guest());
  EXPECT_EQ(hostAi.playerElement, "Fire");
  EXPECT_EQ(hostAi.cpuElement, "Air");
  EXPECT_EQ(hostAi.OpponentAnim(), anim(guest()));
  // 3 along x and 4 along z make a distance of 5.
  host()->transform().SetPosition({3.f, 0.f, 4.f});
  guest()->transform().SetPosition({0.f, 0.f, 0.f});
  EXPECT_FLOAT_EQ(hostAi.DistanceFromPlayer(), 5.f);

  // The points are read from the opponent's side: the computer ahead 2 to 0 is, for the AI on
  // the player's fighter, the opponent's 2 to 0.
  Score::score->playerPoints = 0;
  Score::score->enemyPoints = 2;
  hostAi.on = true;
  hostAi.modeCpu = 1;  // the easy selector
  hostAi.NewAI();
  EXPECT_EQ(hostAi.lastLevel(), AI::Level::Lv3);
  // The same score read from the other side: with 0:2 on the board and the same selector, the
  // host's AI plays Lv3 and the guest's Lv1.
  Cpu().on = true;
  Cpu().modeCpu = 1;
  Cpu().NewAI();
  EXPECT_EQ(Cpu().lastLevel(), AI::Level::Lv1);

  // It answers the computer's state, not its own.
  std::vector<std::string> moves;
  hostAi.SetMoveObserver([&](std::string_view m) { moves.emplace_back(m); });
  // Returning the lower bound of each range takes chance out of the decision that follows.
  hostAi.SetRandomSource([](int lo, int) { return lo; });
  host()->transform().SetPosition({0.f, 0.f, 8.f});
  // Only the guest is put into this state. The up attack is the answer to an opponent in "Freeze",
  // so the AI must be reading the guest's animator.
  anim(guest())->Play("Freeze", 0, 0.f);
  hostAi.modeCpu = 0;
  hostAi.NewAI();
  EXPECT_EQ(moves, std::vector<std::string>{"UpAtk"});
}

// Gives these tests the scripted draws and the record of moves and ranges asked for.
class CpuTick : public CpuFixture {};

TEST_F(CpuTick, BeyondTwentyFourFromTheCentreEveryDecisionIsAnEscape) {
  struct Case {
    engine::Vector3 at;
    int draw;
    std::string expected;  // empty: the level routine decides
  };
  // The limit is the distance from the centre and 24 itself is still inside. (-17, 17) lies about
  // 24.04 out and counts as beyond, though neither coordinate reaches 24.
  const std::vector<Case> cases = {
      {{24.f, 0, 0}, 10, ""}, {{24.01f, 0, 0}, 1, "Roll"}, {{24.01f, 0, 0}, 0, "Jump"},
      {{-17.f, 0, 17.f}, 0, "Jump"}, {{0, 0, -23.9f}, 10, ""},
  };
  Cpu().on = true;
  Cpu().modeCpu = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.z));
    // The opponent stands 8 away in each case, so the position relative to the centre is what
    // changes the outcome.
    Place(c.at, c.at + engine::Vector3{0, 0, 8});
    Opponent("Movement", 0.f);
    Clear();
    Script({c.draw});
    Cpu().NewAI();
    EXPECT_EQ(moves, c.expected.empty() ? Moves{} : Moves{c.expected});
    EXPECT_EQ(Cpu().lastLevel(), c.expected.empty() ? AI::Level::Lv1 : AI::Level::None);
    // The range of the one draw shows which path ran: 0 to 2 for the escape, where 1 rolls and 0
    // jumps, and 1 to 50 for the level routine. An escape ends the tick before a level is chosen.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], c.expected.empty() ? std::make_pair(1, 50) : std::make_pair(0, 2));
  }
}

TEST_F(CpuTick, ForcedMovesComeFirstAndTheEvasionOnlyModeDecidesNothingElse) {
  Cpu().on = true;
  Place({0, 0, 0}, {0, 0, 8});
  Opponent("Movement", 0.f);
  Cpu().atkType = AI::AttacksAI::down;
  // The draw goes to the level routine, which adds no move for 10, so the list holds the forced
  // attack alone.
  Script({10});
  Cpu().NewAI();
  EXPECT_EQ(moves, Moves{"DownAtk"});
  EXPECT_EQ(Cpu().lastLevel(), AI::Level::Lv1) << "the tick goes on after the forced move";

  // Set once for both passes of the loop: a forced attack is not used up by a tick and comes again
  // on the next.
  Cpu().atkType = AI::AttacksAI::left;
  Cpu().onlyJump = true;
  // With onlyJump set, one draw picks the evasion after the forced attack, 1 for a roll and 0 for
  // a back flip, and the level routine is not reached.
  for (auto [draw, move] : std::vector<std::pair<int, std::string>>{{1, "Roll"}, {0, "BackFlip"}}) {
    Clear();
    Script({draw});
    Cpu().NewAI();
    EXPECT_EQ(moves, (Moves{"SideAtkL", move}));
    EXPECT_EQ(Cpu().lastLevel(), AI::Level::None);
  }

  Clear();
  // The forced attack and onlyJump are still set, so an empty list shows that the switch is tested
  // before either of them.
  Cpu().on = false;
  Cpu().NewAI();
  EXPECT_TRUE(moves.empty()) << "switched off: nothing";
}

}  // namespace
}  // namespace vantor::testing
