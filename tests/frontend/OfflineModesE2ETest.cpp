// The three offline modes end to end, headless from a fresh data folder: the real boot, the start
// menu, the how-to-play screen, character selection, the tournament board and the battles, each
// step reached by tapping the on-screen buttons the player would tap. Every run is seeded, and the
// record file is read back from disk for what the run earned: the crystals of a battle, the
// tournament fee and its trophies, the survival record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/FallsFixture.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/ResultsController.h"
#include "core/Score.h"
#include "core/TournamentController.h"
#include "core/TournamentManager.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "frontend/CrystalsNotification.h"
#include "frontend/StarMenuManager.h"

namespace vantor::testing {
namespace {

// Scenes of the offline modes.
constexpr int kStartMenu = 1;
constexpr int kHowToPlay = 3;
constexpr int kSelection = 4;
constexpr int kBattle = 5;
constexpr int kBoard = 6;
// A short clock keeps a battle that nobody decides to a few seconds of test time.
constexpr int kShortTimer = 45;

class OfflineModes : public FallsFixture {
 protected:
  struct Battle {
    int playerPoints = 0;
    int enemyPoints = 0;
    float reward = 0.f;
    // The battle clock reached 0 (the results then count their own seconds on the same board).
    bool clockRanOut = false;
  };

  // The real start-up: the boot scene leads to the start menu on its own.
  void BootToMenu(unsigned seed) {
    engine::Random::Seed(seed);
    Boot();
    ASSERT_TRUE(Reach(kStartMenu, 10.0));
  }
  // Steps until `scene` is open with no change under way, and runs its first frame.
  bool Reach(int scene, double limit = 8.0) {
    const bool reached = StepUntil([&] { return activeScene() == scene && !changing(); }, limit);
    if (reached) runtime.Step(kFrame);
    return reached;
  }
  // A tap on the button at `path`, which must be on screen and usable, as a player's tap needs.
  void Tap(std::string_view path) {
    engine::Object* o = At(path);
    ASSERT_TRUE(o) << path;
    Tap(*o);
  }
  void Tap(engine::Object& o) {
    auto* button = o.GetComponent<engine::ui::Button>();
    ASSERT_TRUE(button) << o.name;
    ASSERT_TRUE(o.activeInHierarchy()) << o.name << " is not on screen";
    ASSERT_TRUE(button->enabled() && button->interactable) << o.name << " cannot be tapped";
    button->Click();
  }
  void TapResults(const char* button) {
    ASSERT_TRUE(ResultsController::resultsController);
    engine::Transform* t = ResultsController::resultsController->transform().Find(std::string("Panel/") + button);
    ASSERT_TRUE(t) << button;
    Tap(t->object());
  }
  static bool ResultsIn() { return resultsIn() && results().outcome(); }

  // Selection's start button with the choices the screen opened on; the clock the battle reads is
  // made short (the screen has written its own length by then).
  void StartFromSelection() {
    ASSERT_EQ(activeScene(), kSelection);
    Tap("Selection/Start");
    engine::Settings::SetInt("Timer", kShortTimer);
  }
  // Steps the open (or opening) battle scene to "GO!".
  void ReachGo() {
    ASSERT_TRUE(Reach(kBattle));
    ASSERT_FALSE(StepToGo().empty());
    ASSERT_TRUE(host() && guest());
  }
  // Plays on to the results panel; `eachFrame` runs before every frame.
  Battle PlayToResults(double limit, const std::function<void()>& eachFrame = {}) {
    bool clockRanOut = false;
    const bool ended = StepUntil(
        [&] {
          if (Score::score && Score::score->time <= 0) clockRanOut = true;
          if (ResultsIn()) return true;
          if (eachFrame) eachFrame();
          return false;
        },
        limit);
    EXPECT_TRUE(ended) << "the battle reached its results";
    Battle b;
    b.clockRanOut = clockRanOut;
    if (Score::score) {
      b.playerPoints = Score::score->playerPoints;
      b.enemyPoints = Score::score->enemyPoints;
    }
    if (ResultsController::resultsController) b.reward = results().crystalsReward;
    return b;
  }
  // Knocks the computer's fighter out `times` times: each time it is put into the stage's fall
  // volume once it has been back on the platform for half a second after the previous fall.
  void KnockOutComputer(int times) {
    for (int k = 0; k < times; ++k) {
      SCOPED_TRACE("fall " + std::to_string(k + 1));
      const int before = board().playerPoints;
      ASSERT_TRUE(StepUntil([&] { return guest() && guest()->transform().position().y > -1.f; }, 6.0));
      StepFor(0.5);
      Drop(guest());
      ASSERT_TRUE(StepUntil([&] { return board().playerPoints > before; }, 3.0));
    }
  }

  float wallet() const { return SystemManager::i->qvPlayer.crystals; }
  GameMode mode() const { return SystemManager::i->mode; }
  static TournamentController& tournament() { return *TournamentController::i; }

  // Start menu → Tournament → Enter, with the fee and `spare` crystals in the wallet first; ends
  // in selection.
  void EnterTournament(float spare) {
    auto* menu = runtime.FindObjectOfType<StarMenuManager>();
    ASSERT_TRUE(menu);
    const int fee = menu->TournamentPrice;
    ASSERT_GT(fee, 0);
    const float crystals = static_cast<float>(fee) + spare;
    CrystalsNotification::i->WinCrystals(crystals);
    ASSERT_FLOAT_EQ(fileRecord().crystals, crystals);
    Tap("StartMenu/Base/Tournament");
    runtime.Step(kFrame);
    Tap("StartMenu/TourneyAlert/Enter");
    EXPECT_FLOAT_EQ(wallet(), crystals - fee);
    EXPECT_FLOAT_EQ(fileRecord().crystals, crystals - fee) << "the fee is saved at once";
    EXPECT_EQ(mode(), GameMode::Tournament);
    ASSERT_TRUE(Reach(kSelection)) << "a tournament goes straight to selection";
  }
};

// Start menu → "1 Player" → how-to-play (first run) → selection → a battle against the CPU, which
// plays for real while the player stands idle → results with the crystals paid → Continue back to
// selection → Back to the start menu.
TEST_F(OfflineModes, SinglePlayerBattleAgainstTheComputerPaysItsCrystalsIntoTheRecordFile) {
  BootToMenu(3);
  EXPECT_FALSE(std::filesystem::exists(recordFile())) << "a fresh data folder";
  Tap("StartMenu/Base/SinglePlayer");
  EXPECT_EQ(mode(), GameMode::SinglePlayer);
  ASSERT_TRUE(Reach(kHowToPlay)) << "how-to-play opens on the first run";
  Tap("HowToPlay/Continue");
  ASSERT_TRUE(Reach(kSelection));
  EXPECT_EQ(mode(), GameMode::SinglePlayer);

  StartFromSelection();
  ReachGo();
  EXPECT_EQ(host()->name.rfind(engine::Settings::GetString("Character"), 0), 0u);
  EXPECT_EQ(guest()->name.rfind(engine::Settings::GetString("CharacterCPU"), 0), 0u);
  const Battle b = PlayToResults(kShortTimer + 30.0);
  ASSERT_TRUE(ResultsIn());
  EXPECT_TRUE(b.enemyPoints == 3 || b.clockRanOut) << "decided by falls or by the clock";
  EXPECT_GE(b.enemyPoints, b.playerPoints) << "an idle player never leads";
  EXPECT_FALSE(GameController::i->practiceMode) << "the CPU played the whole battle";
  EXPECT_EQ(results().crystalsView->text, std::to_string(static_cast<int>(b.reward)));
  EXPECT_FLOAT_EQ(wallet(), b.reward);
  EXPECT_FLOAT_EQ(fileRecord().crystals, b.reward) << "the reward is in the record file";

  TapResults("Continue");
  ASSERT_TRUE(Reach(kSelection)) << "Continue leads back to selection";
  EXPECT_EQ(mode(), GameMode::SinglePlayer);
  Tap("Selection/Back");
  ASSERT_TRUE(Reach(kStartMenu));
  EXPECT_EQ(mode(), GameMode::StartMenu);
  EXPECT_FLOAT_EQ(fileRecord().crystals, b.reward);
}

// Start menu → Tournament (paid) → selection → board → quarter-final → board → semi-final → board
// → final → board: the stars pay the level in trophies → the board's menu → the start menu.
//
// The player must win three battles in a row, which an idle player cannot and two CPUs do only by
// chance. So the computer's CPU stands still after "GO!" (held off directly: the CPU toggle would
// make a practice battle, which pays nothing) and is knocked out three times by putting it into
// the stage's fall volume, as the fall-rule tests do: every battle ends 3:0 by the real fall rules.
TEST_F(OfflineModes, AWonTournamentPaysItsTrophiesIntoTheRecordFile) {
  BootToMenu(5);
  EnterTournament(20.f);
  const float afterFee = wallet();
  const int level = tournament().tourneyLevel;
  EXPECT_FLOAT_EQ(fileRecord().trophies, 0.f);

  StartFromSelection();
  ASSERT_TRUE(Reach(kBoard, 5.0)) << "selection's start opens the board in a tournament";
  ASSERT_TRUE(TournamentManager::i);
  ASSERT_EQ(tournament().characters.size(), 12u);

  float earned = 0.f;
  for (int battle = 2; battle <= 4; ++battle) {
    SCOPED_TRACE("battle " + std::to_string(battle));
    ASSERT_TRUE(StepUntil([&] { return activeScene() == kBattle; }, 20.0)) << "the board sends the player on";
    EXPECT_EQ(tournament().battle, battle);
    const std::string opponent = engine::Settings::GetString("CharacterCPU");
    ReachGo();
    EXPECT_EQ(guest()->name.rfind(opponent, 0), 0u) << "the board's pairing is fought";
    HoldComputerStill();
    KnockOutComputer(3);
    const Battle b = PlayToResults(15.0);
    ASSERT_TRUE(ResultsIn());
    EXPECT_EQ(b.playerPoints, 3);
    EXPECT_EQ(b.enemyPoints, 0);
    EXPECT_EQ(results().outcome()->loseTournament, false);
    EXPECT_FALSE(tournament().loseTournament);
    earned += b.reward;
    EXPECT_FLOAT_EQ(fileRecord().crystals, afterFee + earned);
    TapResults("Continue");
    ASSERT_TRUE(Reach(kBoard)) << "Continue leads back to the board";
  }
  EXPECT_FLOAT_EQ(earned, 18.f) << "6 crystals a 3:0 win";

  // The won final: the sun, the stars and the trophies, then the menu.
  auto* manager = TournamentManager::i.get();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(StepUntil([&] { return manager->menu && manager->menu->activeSelf(); }, 15.0));
  EXPECT_EQ(tournament().round, TournamentManager::kChampionRound);
  EXPECT_EQ(activeScene(), kBoard) << "the tournament ends on the board";
  EXPECT_FALSE(changing());
  EXPECT_FLOAT_EQ(SystemManager::i->qvPlayer.trophies, static_cast<float>(level));
  const QVPlayer record = fileRecord();
  EXPECT_FLOAT_EQ(record.trophies, static_cast<float>(level)) << "the trophies are in the record file";
  EXPECT_FLOAT_EQ(record.crystals, afterFee + earned);

  Tap("TournamentBoard/EndMenu/MainMenu");
  runtime.Step(kFrame);
  Tap("TournamentBoard/QuitAlert/Leave");
  ASSERT_TRUE(Reach(kStartMenu));
  EXPECT_EQ(mode(), GameMode::StartMenu);
  EXPECT_TRUE(tournament().characters.empty()) << "the start menu ends the tournament";
  EXPECT_FLOAT_EQ(fileRecord().trophies, static_cast<float>(level));
}

// A lost quarter-final ends the tournament: the board shows its menu and no further battle, and
// the menu leads back to the start menu. The player stands idle against the CPU, which plays.
TEST_F(OfflineModes, ALostBattleEndsTheTournamentOnTheBoard) {
  BootToMenu(9);
  EnterTournament(0.f);
  StartFromSelection();
  ASSERT_TRUE(Reach(kBoard, 5.0));
  ASSERT_TRUE(StepUntil([&] { return activeScene() == kBattle; }, 20.0));

  ReachGo();
  Battle b = PlayToResults(kShortTimer + 30.0);
  ASSERT_TRUE(ResultsIn());
  // Equal points and equal life crystals replay the battle (the draw goes to the battle again).
  for (int replay = 0; results().outcome()->replay && replay < 3; ++replay) {
    TapResults("Continue");
    ReachGo();
    b = PlayToResults(kShortTimer + 30.0);
  }
  EXPECT_GE(b.enemyPoints, b.playerPoints) << "an idle player never leads";
  ASSERT_TRUE(tournament().loseTournament);
  EXPECT_FLOAT_EQ(fileRecord().crystals, wallet()) << "a lost battle's reward is saved too";

  TapResults("Continue");
  ASSERT_TRUE(Reach(kBoard));
  auto* manager = TournamentManager::i.get();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(StepUntil([&] { return manager->menu && manager->menu->activeSelf(); }, 10.0));
  StepFor(5.0);
  EXPECT_EQ(activeScene(), kBoard) << "no battle after a lost one";
  EXPECT_FALSE(changing());
  EXPECT_EQ(tournament().battle, 2);
  EXPECT_FLOAT_EQ(fileRecord().trophies, 0.f);

  Tap("TournamentBoard/EndMenu/MainMenu");
  runtime.Step(kFrame);
  Tap("TournamentBoard/QuitAlert/Leave");
  ASSERT_TRUE(Reach(kStartMenu));
  EXPECT_EQ(mode(), GameMode::StartMenu);
  EXPECT_FALSE(tournament().loseTournament) << "the start menu ends the tournament";
}

// Start menu → Survival → how-to-play (first run) → selection → a run: two computer fighters
// knocked out (each replaced by the next), then the player stands idle against the third, which
// plays for real, until the player's first fall ends the run → the results with the count, the
// record and the crystals in the record file → Main menu.
TEST_F(OfflineModes, ASurvivalRunStoresItsRecordInTheRecordFile) {
  BootToMenu(7);
  Tap("StartMenu/Base/Survival");
  EXPECT_EQ(mode(), GameMode::Survival);
  ASSERT_TRUE(Reach(kHowToPlay));
  Tap("HowToPlay/Continue");
  ASSERT_TRUE(Reach(kSelection));
  EXPECT_EQ(mode(), GameMode::Survival);

  StartFromSelection();
  ReachGo();
  KnockOutComputer(2);
  const Battle b = PlayToResults(240.0);
  ASSERT_TRUE(ResultsIn());
  EXPECT_EQ(b.playerPoints, 2);
  EXPECT_GE(b.enemyPoints, 1) << "the run ends at the player's fall";
  EXPECT_EQ(results().rank->text, "2");
  const QVPlayer record = fileRecord();
  EXPECT_FLOAT_EQ(record.survivalRecord, 2.f) << "the record is in the record file";
  EXPECT_FLOAT_EQ(b.reward, 4.f);
  EXPECT_FLOAT_EQ(record.crystals, 4.f);

  TapResults("MainMenu");
  ASSERT_TRUE(Reach(kStartMenu));
  EXPECT_EQ(mode(), GameMode::StartMenu);
  EXPECT_FLOAT_EQ(fileRecord().survivalRecord, 2.f);
}

}  // namespace
}  // namespace vantor::testing
