// The results of battles against the computer on the real battle scene: the reward by mode,
// points, practice, life crystals and CPU level, the rank, the notices, the tournament outcome,
// and the crystals the wallet writes into the record file, read back with the record reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/FallsFixture.h"
#include "core/GameController.h"
#include "core/Notifications.h"
#include "core/StatsController.h"
#include "engine/core/Settings.h"

namespace vantor::testing {
namespace {

class Results : public FallsFixture {};

// A HUD meter that leaves this many life crystals.
float MeterFor(int crystals) {
  // The meter runs against the crystals: 0 leaves all three and 10 leaves none. The results test
  // asserts the counts after setting the meter, so a changed threshold fails there first and not
  // as a wrong reward.
  switch (crystals) {
    case 3: return 0.f;
    case 2: return 1.f;
    case 1: return 5.f;
    default: return 10.f;
  }
}

// All cases run in one booted game, one battle after another, and the wallet is not reset between
// them. What a case pays is therefore checked as a growing total, and a new row changes the total
// expected of those after it.
TEST_F(Results, RewardRankAndNoticeByModePointsPracticeCrystalsAndCpuLevel) {
  struct Case {
    const char* what;
    GameMode mode;
    int playerPoints, enemyPoints;
    bool practice;
    int playerCrystals, cpuCrystals;
    std::optional<int> cpuMode;  // none: the setting is missing
    float paid;                  // into the record file, extra crystals included
    const char* rank;
    // What the panel shows, without the survival bonus: a run of 12 shows 24 but pays 44.
    const char* crystalsText;
    const char* notice;          // "" for none
    // What the tournament callback was given; none means that it must not be called, as in the
    // other modes.
    std::optional<bool> loseTournament;
    bool replay;
  };
  const char* practiceNotice = ResultsController::kPracticeNotice;
  const char* bonusNotice = ResultsController::kSurvivalBonusNotice;
  // Outside survival and practice the base fits 3 plus the point difference, never below 0: 3:1
  // gives 5, and 0:4 gives 0 and not -1. In single player level 2 doubles that 5 to 10, while an
  // unknown level pays the plain base; the tournament ignores the level. Survival pays 2 a point
  // and adds 20 from 11 points on, so 11 gives 22 + 20 = 42. Equal tournament points go to the
  // side with more crystals, and equal crystals mean a replay.
  const std::vector<Case> cases = {
      {"3:0 win, no level", GameMode::SinglePlayer, 3, 0, false, 3, 0, std::nullopt, 6, "S", "6", "", {}, false},
      {"3:1 win at level 2", GameMode::SinglePlayer, 3, 1, false, 2, 0, 2, 10, "A", "10", "", {}, false},
      {"2:2 time-out at level 1, crystals ignored", GameMode::SinglePlayer, 2, 2, false, 1, 3, 1, 5, "C", "5", "", {}, false},
      {"1:3 loss at level 3", GameMode::SinglePlayer, 1, 3, false, 0, 2, 3, 3, "E", "3", "", {}, false},
      {"2:3 loss at level 4", GameMode::SinglePlayer, 2, 3, false, 0, 1, 4, 6, "D", "6", "", {}, false},
      {"3:2 win at level 0", GameMode::SinglePlayer, 3, 2, false, 1, 0, 0, 4, "B", "4", "", {}, false},
      {"3:2 win at an unknown level 7", GameMode::SinglePlayer, 3, 2, false, 1, 0, 7, 4, "B", "4", "", {}, false},
      {"0:3 loss", GameMode::SinglePlayer, 0, 3, false, 0, 3, 2, 0, "F", "0", "", {}, false},
      {"late falls past a full loss pay nothing", GameMode::SinglePlayer, 0, 4, false, 0, 3, 2, 0, "F", "0", "", {}, false},
      {"practice pays nothing", GameMode::SinglePlayer, 3, 0, true, 3, 0, 2, 0, "-", "0", practiceNotice, {}, false},
      {"survival run of 12", GameMode::Survival, 12, 1, false, 3, 3, 2, 44, "12", "24", bonusNotice, {}, false},
      {"survival run of 11", GameMode::Survival, 11, 1, false, 3, 3, 0, 42, "11", "22", bonusNotice, {}, false},
      {"survival run of 10", GameMode::Survival, 10, 1, false, 3, 3, 0, 20, "10", "20", "", {}, false},
      {"survival run of 0", GameMode::Survival, 0, 1, false, 3, 3, 0, 0, "0", "0", "", {}, false},
      {"tournament win, no level multiplier", GameMode::Tournament, 3, 0, false, 3, 0, 3, 6, "S", "6", "", false, false},
      {"tournament loss", GameMode::Tournament, 1, 3, false, 0, 2, 2, 1, "E", "1", "", true, false},
      {"tournament 2:3 loss", GameMode::Tournament, 2, 3, false, 0, 1, 4, 2, "D", "2", "", true, false},
      {"tournament 3:2 win", GameMode::Tournament, 3, 2, false, 1, 0, 4, 4, "B", "4", "", false, false},
      {"tournament equal points, more crystals", GameMode::Tournament, 2, 2, false, 3, 2, 0, 3, "C", "3", "", false, false},
      {"tournament equal points, fewer crystals", GameMode::Tournament, 2, 2, false, 1, 2, 0, 3, "C", "3", "", true, false},
      {"tournament equal points and crystals: replayed", GameMode::Tournament, 2, 2, false, 2, 2, 0, 3, "C", "3", "", false, true},
      {"tournament practice", GameMode::Tournament, 3, 0, true, 3, 0, 0, 0, "-", "0", practiceNotice, true, false},
  };

  std::optional<bool> reported;
  ResultsController::TournamentResult() = [&](bool lose) { reported = lose; };
  Boot();
  float expectedFile = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the last case's answer; otherwise a battle that reports nothing would seem to have
    // reported the old one.
    reported.reset();
    if (c.cpuMode)
      engine::Settings::SetInt("CpuMode", *c.cpuMode);
    else
      engine::Settings::DeleteKey("CpuMode");
    ReopenBattle(c.mode);
    // Points, practice and meters are set after the battle is reopened, so that they apply to the
    // battle about to end and not to the previous one.
    board().playerPoints = c.playerPoints;
    board().enemyPoints = c.enemyPoints;
    GameController::i->practiceMode = c.practice;
    StatsController::i->SetHealth(MeterFor(c.playerCrystals), false);
    StatsController::i->SetHealth(MeterFor(c.cpuCrystals), true);
    ASSERT_EQ(StatsController::i->GetPlayerLifeCrystals(false), c.playerCrystals);
    ASSERT_EQ(StatsController::i->GetPlayerLifeCrystals(true), c.cpuCrystals);
    // The bar may still show the notice of an earlier case, which would hide a missing notice or
    // break a case that expects none.
    Notifications::i->barText->text.clear();

    rules(host()).finishMenu();
    runtime.Step(kFrame);

    EXPECT_TRUE(resultsIn());
    EXPECT_EQ(results().rank->text, c.rank);
    EXPECT_EQ(results().crystalsView->text, c.crystalsText);
    EXPECT_EQ(Notifications::i->barText->text, c.notice);
    EXPECT_EQ(reported, c.loseTournament);
    EXPECT_EQ(GameController::i->draw, c.replay);
    // The total grows case by case: 6 after the first, 16 after the second, 21 after the third.
    expectedFile += c.paid;
    EXPECT_FLOAT_EQ(SystemManager::i->qvPlayer.crystals, expectedFile);
    // The line above checks the record in memory, this one the record read back from disk. Both
    // must agree after every battle, also after one that pays nothing.
    EXPECT_FLOAT_EQ(fileRecord().crystals, expectedFile) << "the wallet wrote the record file";
  }
  // The callback refers to the local variable reported, so it has to go before that variable does;
  // later tests would otherwise call into a dead frame.
  ResultsController::TournamentResult() = nullptr;
}

// Follows the panel from zero size to full size and then into the next scene. The reward must be
// tied to the battle and not to the opening of the panel.
TEST_F(Results, ThePanelSlidesInOnceAndItsButtonsLeadOn) {
  StartBattle(GameMode::SinglePlayer);
  board().playerPoints = 3;
  engine::Object* panel = results().panel.get();
  EXPECT_EQ(panel->transform().localScale(), engine::Vector3::zero());
  rules(host()).finishMenu();
  StepFor(1.0);
  EXPECT_EQ(panel->transform().localScale(), engine::Vector3::one());
  EXPECT_EQ(fileRecord().crystals, 6.f);
  // Opens the results a second time by hand. The file must stay at 6 and not rise to 12.
  results().InitResults();
  runtime.Step(kFrame);
  EXPECT_EQ(fileRecord().crystals, 6.f) << "a second opening pays nothing";

  // "Continue" goes on to character selection at once.
  engine::Object* button = runtime.Find("Continue");
  ASSERT_TRUE(button);
  button->GetComponent<engine::ui::Button>()->onClick.Invoke();
  // The click only starts the scene change, so the test steps on until scene 4 is active, for at
  // most ten seconds.
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 4; }, 10.0));
}

}  // namespace
}  // namespace vantor::testing
