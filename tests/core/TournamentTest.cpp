// The tournament state of the boot scene: the entry payment (refused, exact, a double press), the
// reset that keeps the level, the level selector, the results' report of a lost battle, and one
// headless tournament from the start menu through selection and the board into the battles.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/BootFixture.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/Notifications.h"
#include "core/PlayerRecordFile.h"
#include "core/ResultsController.h"
#include "core/Score.h"
#include "core/TournamentController.h"
#include "core/TournamentManager.h"
#include "core/TourneyLevel.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "frontend/CrystalsNotification.h"

namespace vantor::testing {
namespace {

// The tests reach the tournament state through its static instance, so each one has to boot before
// it calls state(), Dirty() or IsReset().
class Tournament : public BootFixture {
 protected:
  static TournamentController& state() { return *TournamentController::i; }
  // A tournament half played, to see what a payment resets.
  static void Dirty() {
    // Each value here differs from what IsReset() expects, so a field that a reset skips shows up.
    // The two indexed writes need the state to have sized its lists already. tourneyLevel is the
    // exception: it is set to be found again after the reset.
    state().round = 3;
    state().battle = 3;
    state().stage = 2;
    state().loseTournament = true;
    state().characters = {"Maya", "Sora"};
    state().checkpoints[4] = 3;
    state().losers[2] = true;
    state().tourneyLevel = 3;
  }
  // A reset state counts battles from 1 and holds stage 7, with nine cleared checkpoints and nine
  // cleared losers. tourneyLevel is left out on purpose, because a reset keeps it.
  static bool IsReset() {
    const TournamentController& s = state();
    return s.round == 0 && s.battle == 1 && s.stage == 7 && !s.loseTournament && s.characters.empty() &&
           s.checkpoints == std::vector<int32_t>(9, 0) && s.losers == std::vector<bool>(9, false);
  }
};

TEST_F(Tournament, PaymentIsRefusedBelowTheFeeAndOtherwiseChargedOnceResetAndOpensSelection) {
  // left is the wallet expected after the call: crystals minus fee when paid, and the unchanged
  // amount when refused.
  struct Case {
    const char* what;
    float crystals;
    int fee;
    bool paid;
    float left;
  };
  // The limit is inclusive: 50 against a fee of 50 is paid and leaves 0, while 49 is refused and
  // stays 49.
  const std::vector<Case> cases = {
      {"one crystal short", 49.f, 50, false, 49.f},
      {"no crystals", 0.f, 50, false, 0.f},
      {"exactly the fee", 50.f, 50, true, 0.f},
      {"more than the fee", 80.f, 50, true, 30.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootToStartMenu();
    runtime.Step(kFrame);
    ASSERT_TRUE(TournamentController::i);
    SystemManager::i->qvPlayer.crystals = c.crystals;
    // The mode and the counter get known values first, so both outcomes can be told apart: a
    // payment turns them into Tournament and 3, a refusal leaves StartMenu and 2.
    SystemManager::i->mode = GameMode::StartMenu;
    engine::Settings::SetInt("TourneyTimes", 2);
    Dirty();
    // Emptied so that a notice left from the boot cannot pass for the refusal checked below.
    Notifications::i->barText->text.clear();

    state().PayTournament(c.fee);

    EXPECT_EQ(SystemManager::i->qvPlayer.crystals, c.left);
    EXPECT_EQ(state().tourneyLevel, 3) << "the level survives the reset";
    if (c.paid) {
      // The record is read back with no step after the payment, so the save has to happen inside
      // PayTournament itself and not on a later frame.
      EXPECT_EQ(fileRecord().crystals, c.left) << "the wallet saved at once";
      EXPECT_TRUE(IsReset());
      EXPECT_EQ(SystemManager::i->mode, GameMode::Tournament);
      EXPECT_EQ(engine::Settings::GetInt("TourneyTimes", -1), 3);
      // Scene 4 is the selection. Waiting for the end of the change as well keeps the fade from
      // running into the teardown below.
      ASSERT_TRUE(StepUntil([&] { return activeScene() == 4 && !changing(); }, 6.0));
    } else {
      EXPECT_EQ(Notifications::i->barText->text, "You need more crystals");
      EXPECT_TRUE(Notifications::i->barBG->color == *Notifications::TypeColor("alert"));
      // 3 and the two characters are the values Dirty() wrote, so a refusal must return before the
      // reset.
      EXPECT_EQ(state().round, 3) << "the state is untouched";
      EXPECT_EQ(state().characters.size(), 2u);
      EXPECT_EQ(SystemManager::i->mode, GameMode::StartMenu);
      EXPECT_EQ(engine::Settings::GetInt("TourneyTimes", -1), 2);
      EXPECT_FALSE(changing());
    }
    // Each case boots its own scene; without this the next boot would meet the state and wallet of
    // the case before.
    runtime.DestroyAllImmediately();
  }
}

// The wallet holds enough for two fees, so a second charge would go through and show: 120 - 50 =
// 70 after one payment, 20 after two.
TEST_F(Tournament, ADoublePressOfTheEntryChargesOnce) {
  BootToStartMenu();
  runtime.Step(kFrame);
  SystemManager::i->qvPlayer.crystals = 120.f;
  state().PayTournament(50);
  // No frame has run since the first press, so the guard must already be in force when the first
  // call returns.
  state().PayTournament(50);  // same frame
  runtime.Step(kFrame);
  // One frame later the change to scene 4 is still under way, and the press is ignored for that
  // whole time.
  state().PayTournament(50);  // during the fade
  EXPECT_EQ(SystemManager::i->qvPlayer.crystals, 70.f);
  EXPECT_EQ(fileRecord().crystals, 70.f);
  EXPECT_EQ(engine::Settings::GetInt("TourneyTimes", -1), 1);
  // The guard ends with the scene change. The next payment then takes the wallet from 70 to 20.
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 4 && !changing(); }, 6.0));
  // Once there, a new entry is paid as usual.
  state().PayTournament(50);
  EXPECT_EQ(SystemManager::i->qvPlayer.crystals, 20.f);
}

TEST_F(Tournament, LivesInTheBootSceneAcrossLoadsAndTakesTheResultsReport) {
  // Optional, so that a sink that was not called stays distinct from one called with false.
  std::optional<bool> watched;
  // The report is one shared function slot. Filling it before the boot shows that the state takes
  // the slot only when it is empty.
  ResultsController::TournamentResult() = [&](bool lose) { watched = lose; };
  Boot();
  ResultsController::TournamentResult()(true);
  EXPECT_EQ(watched, true) << "a sink installed before the state is left in place";
  EXPECT_FALSE(state().loseTournament);
  // The lambda refers to a local variable and still fills the slot. Emptying it lets the state of
  // the next boot install its own report.
  ResultsController::TournamentResult() = nullptr;
  runtime.DestroyAllImmediately();

  Boot();
  ASSERT_TRUE(TournamentController::i);
  // The reference is held across the scene loads below, which works because the object is marked
  // to be kept alive.
  engine::Object& holder = state().object();
  EXPECT_TRUE(holder.keepAlive());
  ASSERT_TRUE(ResultsController::TournamentResult());
  ResultsController::TournamentResult()(true);
  EXPECT_TRUE(state().loseTournament);
  // The report sets the flag both ways, so a win clears the mark of an earlier loss.
  ResultsController::TournamentResult()(false);
  EXPECT_FALSE(state().loseTournament);

  state().characters = {"Ren", "Maya"};
  // Scene 4 comes twice, so going back to a scene is covered as well as leaving it. The same
  // object must stay registered after each load.
  for (int scene : {4, 7, 4}) {
    ASSERT_TRUE(scenes().LoadScene(scene));
    runtime.Step(kFrame);
    EXPECT_TRUE(holder.alive());
    EXPECT_EQ(TournamentController::i.get(), &state());
  }
  EXPECT_EQ(state().characters, (std::vector<std::string>{"Ren", "Maya"}));

  // A second state object removes itself; the first stays registered.
  engine::Object* copy = runtime.CreateObject("Copy");
  copy->AddComponent<TournamentController>();
  runtime.Step(kFrame);
  EXPECT_EQ(TournamentController::i.get(), &state());
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));

  runtime.DestroyAllImmediately();
  EXPECT_FALSE(ResultsController::TournamentResult()) << "the report goes away with the state";
}

TEST_F(Tournament, TheLevelSelectorStepsBetweenOneAndThreeWithoutWrapping) {
  Boot();
  engine::Object* o = runtime.CreateObject("TourneyLevel");
  auto* text = o->AddComponent<engine::ui::Text>();
  auto* selector = o->AddComponent<TourneyLevel>();
  selector->level = text;
  // Starting from 3 shows that the selector's first frame puts both the label and the shared level
  // back to 1.
  state().tourneyLevel = 3;
  runtime.Step(kFrame);
  EXPECT_EQ(text->text, "Level 1");
  EXPECT_EQ(state().tourneyLevel, 1);

  // A pointer to a member function lets the table mix Back and Next presses.
  struct Press {
    void (TourneyLevel::*press)();
    const char* shown;
  };
  // The level runs 1, 2, 3, 3, 2: Back at 1 and Next at 3 leave it where it is.
  const std::vector<Press> presses = {
      {&TourneyLevel::BackLevel, "Level 1"}, {&TourneyLevel::NextLevel, "Level 2"},
      {&TourneyLevel::NextLevel, "Level 3"}, {&TourneyLevel::NextLevel, "Level 3"},
      {&TourneyLevel::BackLevel, "Level 2"},
  };
  for (const Press& p : presses) {
    (selector->*p.press)();
    EXPECT_EQ(text->text, p.shown);
    // The label and the stored level are compared separately, since a press has to change both
    // together.
    EXPECT_EQ("Level " + std::to_string(state().tourneyLevel), p.shown);
  }
  state().Reset();
  EXPECT_EQ(state().tourneyLevel, 2);
}

// Boot → start menu → paid entry → selection → board → quarter-final → board → semi-final.
TEST_F(Tournament, HeadlessRunFromTheStartMenuThroughSelectionAndTheBoardIntoTheBattles) {
  // The seed is fixed before the boot so that random choices repeat from run to run.
  engine::Random::Seed(11);
  Boot();
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 1 && !changing(); }, 8.0));
  runtime.Step(kFrame);
  // These 60 crystals pay the fee of 50 and leave the 10 checked in the saved record below.
  CrystalsNotification::i->WinCrystals(60.f);
  // A marker that is no character name. Finding something else later proves that a character was
  // chosen on the way to the board.
  engine::Settings::SetString("Character", "?");

  state().PayTournament(50);  // the start menu's tournament entry
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 4 && !changing(); }, 6.0));
  EXPECT_EQ(SystemManager::i->mode, GameMode::Tournament);
  EXPECT_EQ(fileRecord().crystals, 10.f);

  // Selection's start in Tournament mode: the state is reset and the board opens.
  state().Reset();
  LevelChanger::i->FadeToLevel(6);
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 6 && !changing(); }, 6.0));
  runtime.Step(kFrame);
  ASSERT_TRUE(TournamentManager::i);
  ASSERT_EQ(state().characters.size(), 12u);
  const std::string player = engine::Settings::GetString("Character");
  EXPECT_NE(player, "?");
  EXPECT_EQ(state().characters[0], player);

  // The reset leaves battle at 1 and it is raised before a battle scene opens, so the
  // quarter-final runs as 2 and the semi-final as 3.
  for (int battle = 2; battle <= 3; ++battle) {
    SCOPED_TRACE(battle);
    // Nothing is pressed here: the board moves on to scene 5 by itself, hence the longer wait.
    ASSERT_TRUE(StepUntil([&] { return activeScene() == 5 && !changing(); }, 20.0));
    EXPECT_EQ(state().battle, battle);
    const std::string cpu = engine::Settings::GetString("CharacterCPU");
    // The fighter and the results controller are used directly below, so both must exist before
    // the test goes on.
    ASSERT_TRUE(StepUntil([] { return GuestPlayer::guestPlayer && ResultsController::resultsController; }, 3.0));
    // rfind from position 0 tests for a prefix, so the object's name may carry more after the
    // character's name.
    EXPECT_EQ(GuestPlayer::guestPlayer->object().name.rfind(cpu, 0), 0u) << "the computer plays " << cpu;
    EXPECT_EQ(engine::Settings::GetInt("Stage", -1), state().stage);

    // The player wins 3:0; the results report it and lead back to the board.
    runtime.Step(kFrame);
    // The score is written directly in place of a fought battle, and InitResults then reads a win
    // from it and reports it.
    Score::score->playerPoints = 3;
    ResultsController::resultsController->InitResults();
    EXPECT_FALSE(state().loseTournament);
    ResultsController::resultsController->Continue();
    ASSERT_TRUE(StepUntil([&] { return activeScene() == 6 && !changing(); }, 6.0));
    EXPECT_EQ(state().characters[0], player) << "the same bracket on every visit";
  }
  EXPECT_EQ(state().round, 3);
  // The wait stops as soon as the next change begins, so battle must already be 4 when the board
  // starts to leave.
  ASSERT_TRUE(StepUntil([&] { return changing(); }, 15.0));
  EXPECT_EQ(state().battle, 4) << "on to the final";
}

}  // namespace
}  // namespace vantor::testing
