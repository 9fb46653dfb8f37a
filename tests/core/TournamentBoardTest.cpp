// The tournament board on its real scene (6): the first visit's walk in pairs and the battle it
// sends the player into, the pairings decided on each return (the player's by the result, the
// others by a coin flip), the stage drawn once, the won final paying trophies into the record
// file, the lost path's menu and its paid play-again, and the board's refusals (a pair decided
// twice, a marker past its last spot). Times are game time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "attacks/RotateSelf.h"
#include "core/BattleCheckpoint.h"
#include "core/BootFixture.h"
#include "core/Notifications.h"
#include "core/PlayerCheckpointsProgress.h"
#include "core/PlayerRecordFile.h"
#include "core/TournamentController.h"
#include "core/TournamentManager.h"
#include "core/GameController.h"
#include "core/ZoomCanvas.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frontend/CharactersTournament.h"

namespace vantor::testing {
namespace {

const std::vector<std::string> kOrder = {"Maya", "Sora", "Vinea", "Diana", "Amon", "Aura",
                                         "Eliot", "Ren",  "Rina",  "Dante", "Agata", "Raven"};

class Board : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    engine::Random::Seed(7);
    Boot();
    runtime.Step(kFrame);  // the wallet registers on its first frame
    SystemManager::i->mode = GameMode::Tournament;
    engine::Settings::SetString("Character", "Maya");
  }

  static TournamentController& state() { return *TournamentController::i; }
  static TournamentManager& board() { return *TournamentManager::i; }
  static PlayerCheckpointsProgress& marker(int competitor) { return *board().players[competitor - 1]; }
  double clock() const { return runtime.time().time; }

  // A tournament under way: the saved order, each competitor's spot and the knock-outs so far.
  void Resume(int round, int battle, const std::vector<int>& spots, const std::vector<int>& out, bool lost) {
    state().Reset();
    state().characters = kOrder;
    state().round = round;
    state().battle = battle;
    state().stage = 3;
    state().loseTournament = lost;
    for (int c = 1; c <= 8; ++c) state().checkpoints[c] = spots[c - 1];
    for (int c : out) state().losers[c] = true;
  }
  // Loads the board; its first frame has not run yet.
  void LoadBoard() { ASSERT_TRUE(scenes().LoadScene(6)); }
  void OpenBoard() {
    LoadBoard();
    runtime.Step(kFrame);
    ASSERT_TRUE(TournamentManager::i);
  }
  // Steps until the board asks for a scene change (or `limit` seconds pass).
  bool StepUntilSceneChange(double limit) { return StepUntil([&] { return changing(); }, limit); }
};

TEST_F(Board, FirstVisitWalksInPairsOneSecondApartThenSendsThePlayerIntoTheQuarterFinal) {
  OpenBoard();
  const double opened = clock();
  std::vector<double> moved(8, -1.0);
  double bannerAt = -1.0, cpuChosenAt = -1.0;
  engine::Settings::SetString("CharacterCPU", "unset");
  ASSERT_TRUE(StepUntil(
      [&] {
        for (int c = 1; c <= 8; ++c)
          if (moved[c - 1] < 0 && marker(c).checkpoint == 1) moved[c - 1] = clock() - opened;
        if (bannerAt < 0 && board().roundVS[0]->activeSelf()) bannerAt = clock() - opened;
        if (cpuChosenAt < 0 && engine::Settings::GetString("CharacterCPU") != "unset") cpuChosenAt = clock() - opened;
        return changing();
      },
      12.0));
  const double sent = clock() - opened;

  // Markers 1 and 2 at once, 3 and 4 a second later, and so on.
  for (int c = 1; c <= 8; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(moved[c - 1], (c - 1) / 2, 0.1);
    EXPECT_EQ(state().checkpoints[c], 1);
  }
  EXPECT_EQ(state().round, 1);
  // One second after the last move the banner and the opponent; three seconds later the battle.
  EXPECT_NEAR(bannerAt, moved[7] + 1.0, 0.1);
  EXPECT_NEAR(cpuChosenAt, moved[7] + 1.0, 0.1);
  EXPECT_NEAR(sent, moved[7] + 4.0, 0.1);
  EXPECT_EQ(LevelChanger::i->levelToLoad, 5);

  // The player (Maya, stored "Character") meets the fighter on the linked quarter-final spot.
  EXPECT_EQ(marker(1).playerName, "Maya");
  ASSERT_TRUE(marker(1).opponent);
  EXPECT_EQ(marker(1).opponent.get(), &marker(2));
  EXPECT_EQ(engine::Settings::GetString("CharacterCPU"), marker(2).playerName);
  EXPECT_EQ(state().characters[1], marker(2).playerName);
  // The stage is drawn once and kept; the battle counter moved on; the zoom framed the pairing.
  EXPECT_GE(state().stage, 0);
  EXPECT_LE(state().stage, 6);
  EXPECT_EQ(engine::Settings::GetInt("Stage", -1), state().stage);
  EXPECT_EQ(state().battle, 2);
  EXPECT_EQ(board().zoomCanvas->currentView, board().zoomCanvas->views[1]);
  EXPECT_FALSE(marker(1).enabled()) << "the markers stop while the board zooms";
}

TEST_F(Board, ReturnVisitsDecideEachPairOnceAndMoveTheWinnersTwice) {
  struct Visit {
    const char* what;
    int round, battle;
    std::vector<int> spots;
    std::vector<int> out;
    std::vector<std::pair<int, int>> pairs;  // decided on this visit
    int nextRound;
    int nextBattle;
    int playerOpponentAmong[2];  // the player's next opponent is one of these competitors
  };
  const std::vector<Visit> visits = {
      {"after the quarter-final", 1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 3, 3, {3, 4}},
      {"after the semi-final", 3, 3, {3, 1, 3, 1, 3, 1, 3, 1}, {2, 4, 6, 8}, {{1, 3}, {5, 7}}, 5, 4, {5, 7}},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.what);
    Resume(v.round, v.battle, v.spots, v.out, false);
    OpenBoard();
    // Decided on the first frame: the player goes on, exactly one of every other pair is out.
    EXPECT_FALSE(marker(1).loser);
    for (auto [a, b] : v.pairs) {
      SCOPED_TRACE(std::to_string(a) + " v " + std::to_string(b));
      EXPECT_NE(marker(a).loser, marker(b).loser);
      EXPECT_EQ(state().losers[a], marker(a).loser);
      EXPECT_EQ(state().losers[b], marker(b).loser);
    }
    EXPECT_TRUE(board().roundVS[(v.round - 1) / 2]->activeSelf()) << "the banner of the battle just played";

    ASSERT_TRUE(StepUntilSceneChange(15.0));
    for (int c = 1; c <= 8; ++c) {
      SCOPED_TRACE(c);
      const int expected = marker(c).loser ? v.spots[c - 1] : v.spots[c - 1] + 2;
      EXPECT_EQ(marker(c).checkpoint, expected);
      EXPECT_EQ(state().checkpoints[c], expected);
    }
    EXPECT_EQ(state().round, v.nextRound);
    EXPECT_EQ(state().battle, v.nextBattle);
    ASSERT_TRUE(marker(1).opponent);
    const int met = marker(1).opponent->player;
    EXPECT_TRUE(met == v.playerOpponentAmong[0] || met == v.playerOpponentAmong[1]) << met;
    EXPECT_FALSE(marker(met).loser);
    EXPECT_EQ(engine::Settings::GetString("CharacterCPU"), kOrder[static_cast<size_t>(met - 1)]);
    EXPECT_EQ(state().stage, 3) << "the tournament's stage is kept";
    EXPECT_EQ(engine::Settings::GetInt("Stage", -1), 3);
    StepUntil([&] { return !changing(); }, 5.0);
  }
}

TEST_F(Board, ComputerPairsGoEitherWayByTheCoinWhileThePlayersPairFollowsTheResult) {
  std::set<int> quarterLosers;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    engine::Random::Seed(seed);
    Resume(1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false);
    OpenBoard();
    EXPECT_TRUE(marker(2).loser) << "the player won the quarter-final";
    quarterLosers.insert(marker(3).loser ? 3 : 4);
  }
  EXPECT_EQ(quarterLosers, (std::set<int>{3, 4}));
}

TEST_F(Board, ALostBattleEndsTheWalkWithTheMenuAndPlayingAgainCosts50Crystals) {
  Resume(1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, true);
  engine::Settings::SetString("CharacterCPU", "unset");
  OpenBoard();
  const double opened = clock();
  EXPECT_TRUE(marker(1).loser);
  EXPECT_TRUE(state().losers[1]);
  EXPECT_FALSE(marker(2).loser);
  EXPECT_EQ(marker(1).transform().GetChild(0)->object().GetComponent<engine::ui::Image>()->color,
            PlayerCheckpointsProgress::kLoserColor);
  EXPECT_FALSE(board().music->isPlaying()) << "no music once the player is out";

  double menuAt = -1.0;
  StepUntil(
      [&] {
        if (menuAt < 0 && board().menu->activeSelf()) menuAt = clock() - opened;
        return changing();
      },
      10.0);
  EXPECT_FALSE(changing()) << "no battle after a lost one";
  EXPECT_NEAR(menuAt, 5.0, 0.1) << "Continue at 2 s, the menu 3 s after it";
  EXPECT_EQ(engine::Settings::GetString("CharacterCPU"), "unset");
  EXPECT_EQ(state().checkpoints[1], 1) << "the player stays where the battle was lost";
  EXPECT_EQ(state().checkpoints[2], 3) << "the winners walk on twice";

  // Play again: refused below the fee, paid from the wallet at the fee.
  engine::ui::Button* playAgain = runtime.Find("PlayAgain")->GetComponent<engine::ui::Button>();
  SystemManager::i->qvPlayer.crystals = 49.f;
  playAgain->Click();
  EXPECT_EQ(Notifications::i->barText->text, TournamentController::kNoCrystalsNotice);
  EXPECT_FALSE(changing());
  EXPECT_TRUE(state().loseTournament);
  SystemManager::i->qvPlayer.crystals = 50.f;
  playAgain->Click();
  EXPECT_EQ(SystemManager::i->qvPlayer.crystals, 0.f);
  EXPECT_EQ(fileRecord().crystals, 0.f);
  EXPECT_FALSE(state().loseTournament);
  EXPECT_TRUE(state().characters.empty());
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 4; }, 6.0));
}

TEST_F(Board, AWonFinalTurnsTheSunShowsTheStarsAndPaysTheLevelInTrophiesToTheRecordFile) {
  SystemManager::i->qvPlayer.trophies = 2.f;
  engine::Settings::SetInt("TourneyTimes", 4);
  state().tourneyLevel = 3;
  Resume(5, 4, {5, 1, 3, 1, 5, 1, 3, 1}, {2, 3, 4, 6, 7, 8}, false);
  OpenBoard();
  const double opened = clock();
  EXPECT_TRUE(marker(5).loser) << "the player won the final";
  EXPECT_TRUE(board().roundVS[2]->activeSelf());
  RotateSelf* sun = board().sun->GetComponent<RotateSelf>();
  ASSERT_NE(sun, nullptr);

  double sunAt = -1.0, starsAt = -1.0, paidAt = -1.0;
  StepUntil(
      [&] {
        if (sunAt < 0 && sun->z == TournamentManager::kSunSpeed) sunAt = clock() - opened;
        if (starsAt < 0 && board().stars->activeSelf()) starsAt = clock() - opened;
        if (paidAt < 0 && SystemManager::i->qvPlayer.trophies != 2.f) paidAt = clock() - opened;
        return changing();
      },
      12.0);
  EXPECT_FALSE(changing()) << "the tournament ends on the board";
  EXPECT_EQ(marker(1).checkpoint, 6);
  EXPECT_EQ(state().round, 6) << "the pending second move was cancelled";
  EXPECT_NEAR(sunAt, 3.0, 0.1);
  EXPECT_NEAR(starsAt, 4.5, 0.1);
  EXPECT_EQ(sun->z, TournamentManager::kSunSpeedStars);
  EXPECT_NEAR(paidAt, starsAt + 2.0, 0.1);
  EXPECT_EQ(board().zoomCanvas->currentView, board().zoomCanvas->views[4]) << "the champion's view";

  EXPECT_EQ(SystemManager::i->qvPlayer.trophies, 5.f);
  EXPECT_EQ(fileRecord().trophies, 5.f) << "saved to the record file";
  EXPECT_EQ(engine::Settings::GetInt("TourneyTimes", -1), 0);
  EXPECT_TRUE(board().menu->activeSelf());
  EXPECT_EQ(state().battle, 4) << "no further battle";
}

TEST_F(Board, LinksThatWouldDecideAPairTwiceAreRefused) {
  struct Case {
    const char* what;
    const char* spot;      // gets a link back to
    const char* linkedTo;
    int a, b;              // the pair
  };
  const std::vector<Case> cases = {
      {"computer pair linked both ways", "Quarter4", "Quarter3", 3, 4},
      {"the player's opponent linked back to the player", "Quarter2", "Quarter1", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      engine::Random::Seed(seed);
      Resume(1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false);
      LoadBoard();
      runtime.Find(c.spot)->GetComponent<BattleCheckpoint>()->cpointOpponent =
          runtime.Find(c.linkedTo)->GetComponent<BattleCheckpoint>();
      log.Clear();
      runtime.Step(kFrame);
      EXPECT_NE(marker(c.a).loser, marker(c.b).loser) << "exactly one of the pair is out";
      if (c.a == 1) {
        EXPECT_TRUE(marker(2).loser) << "the player won: only the result decides";
      }
      EXPECT_TRUE(log.Contains("already decided; link refused"));
    }
  }
}

TEST_F(Board, AMarkerNeverGoesPastItsLastSpot) {
  Resume(5, 4, {6, 1, 3, 1, 5, 1, 3, 1}, {2, 3, 4, 5, 6, 7, 8}, false);
  state().checkpoints[8] = 42;  // outside the spot list
  OpenBoard();
  EXPECT_EQ(marker(1).checkpoint, 6);
  EXPECT_EQ(marker(8).checkpoint, 6) << "a stored spot outside the list is brought into it";
  const engine::Vector3 at = marker(1).transform().position();
  marker(1).NextCheckpoint();
  EXPECT_EQ(marker(1).checkpoint, 6);
  EXPECT_EQ(state().checkpoints[1], 6);
  EXPECT_EQ(marker(1).nextCheckpoint, at);
  EXPECT_TRUE(log.Contains("already on its last spot"));
}

TEST_F(Board, PlayAgainDuringATournamentBattleCountsItAsLost) {
  Resume(1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false);
  engine::Settings::SetString("CharacterCPU", "Sora");
  ASSERT_TRUE(scenes().LoadScene(5));
  ASSERT_TRUE(StepUntil([] { return GameController::i && GameController::i->gameStarted; }, 10.0));
  // The pause overlay's "Play again", before the battle has ended.
  engine::Object* playAgain = nullptr;
  for (const auto& o : runtime.objects())
    if (o->name == "PlayAgain" && o->GetComponent<engine::ui::Button>()) playAgain = o.get();
  ASSERT_TRUE(playAgain);
  playAgain->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_TRUE(state().loseTournament) << "an abandoned battle is never a win";
  EXPECT_EQ(LevelChanger::i->levelToLoad, 6);
  EXPECT_TRUE(log.Contains("counted as lost"));
}

TEST_F(Board, ABattleWhoseSceneChangeIsRefusedIsNotCounted) {
  Resume(1, 2, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false);
  OpenBoard();
  LoadingScreen::i->loading = true;  // another change under way
  board().GoToBattle();
  EXPECT_EQ(state().battle, 2);
  EXPECT_TRUE(log.Contains("the battle was not opened"));
  LoadingScreen::i->loading = false;
  board().GoToBattle();
  EXPECT_EQ(state().battle, 3);
}

}  // namespace
}  // namespace vantor::testing
