// The battle controller's side and stage queries, its pause and resume (the stored game speed
// checked so a resume never leaves the battle frozen) and where it goes after a battle.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/BattleFixture.h"
#include "core/ExitMenu.h"
#include "core/GameController.h"
#include "core/LevelChanger.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace vantor::testing {
namespace {

// A controller that is never stepped, so it creates no fighters: its fighters are set by hand.
class ControllerQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::OpenInMemory();
    controller = runtime.CreateObject("GameController")->AddComponent<GameController>();
    main = runtime.CreateObject("Main");
    // The side queries tell the fighters apart by these layers: 9 is the main fighter's and 8 the
    // opponent's.
    main->layer = 9;
    opponent = runtime.CreateObject("Opponent");
    opponent->layer = 8;
    controller->MainCharacter = main;
    controller->OpponentCharacter = opponent;
  }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  engine::LogCapture log;
  engine::Runtime runtime;
  // Refs read as null once their object is destroyed, which the tests without a main fighter
  // depend on.
  engine::Ref<GameController> controller;
  engine::Ref<engine::Object> main, opponent;
};

TEST_F(ControllerQueries, AttackOwnerAndEnemyByLayerTreatEveryOtherLayerAsTheOpponents) {
  struct Case {
    int layer;
    bool ownerIsMain;
  };
  // 9 and 8 are the two fighters; 0, 3, 10, 11 and 31 belong to neither.
  const std::vector<Case> cases = {{9, true}, {8, false}, {0, false}, {3, false}, {10, false}, {11, false}, {31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(controller->GetAttackOwner(c.layer), c.ownerIsMain ? main.get() : opponent.get());
    // The enemy is always the other fighter than the owner, so a layer that belongs to nobody has
    // the main fighter as its enemy.
    EXPECT_EQ(controller->GetEnemyByOwnerLayer(c.layer), c.ownerIsMain ? opponent.get() : main.get());
    EXPECT_EQ(controller->IsMainChar(c.layer), c.ownerIsMain);
  }
  // Without a main fighter every layer is the opponent's.
  runtime.DestroyImmediately(main.get());
  EXPECT_EQ(controller->GetAttackOwner(9), opponent.get());
  // Layer 9 now counts as the opponent's, whose enemy is the destroyed main fighter, hence null.
  // The distance, with one end missing, is 0 rather than an error.
  EXPECT_EQ(controller->GetEnemyByOwnerLayer(9), nullptr);
  EXPECT_EQ(controller->GetDistancesBetweenPlayers(), 0.f);
}

TEST_F(ControllerQueries, OutsideTheStageMeansStrictlyFartherThanTheDistance) {
  struct Case {
    engine::Vector3 position;
    float maxDistance;
    bool outside;
  };
  // The distance is taken from the origin in all three axes, so a fall of 27 counts like a walk of
  // 27. The last row needs the real distance: 0 is farther than -1, whereas comparing squares
  // would ask whether 0 exceeds 1 and say no.
  const std::vector<Case> cases = {
      {{27.f, 0.f, 0.f}, 27.f, false},    // exactly at the distance
      {{0.f, -27.f, 0.f}, 27.f, false},
      {{3.f, 4.f, 0.f}, 5.f, false},      // a 3-4-5 triangle: exactly 5
      {{3.f, 4.f, 0.01f}, 5.f, true},
      {{27.01f, 0.f, 0.f}, 27.f, true},
      {{10.f, 0.f, 10.f}, 33.f, false},
      {{0.f, 0.f, 0.f}, 0.f, false},
      {{0.f, 0.f, 0.f}, -1.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.position.x) + "," + ::testing::PrintToString(c.position.y) + "," +
                 ::testing::PrintToString(c.position.z) + " / " + ::testing::PrintToString(c.maxDistance));
    EXPECT_EQ(GameController::IsOutsideStage(c.position, c.maxDistance), c.outside);
  }
}

TEST_F(ControllerQueries, ResumeTakesTheSpeedFromTheSettingAndNeverStaysFrozen) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    float scale;
    bool warns;
  };
  // Stored speeds 0, 1 and 2 select 1.15, 1.275 and 1.4. A missing value acts as 0 without a
  // warning; any other number gives 1.25 and a warning, so no stored value can resume the game at
  // scale 0.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, 1.15f, false}, {"0", 0, 1.15f, false},  {"1", 1, 1.275f, false},
      {"2", 2, 1.4f, false},                   {"3", 3, 1.25f, true},   {"-1", -1, 1.25f, true},
      {"huge", 1 << 30, 1.25f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Settings::DeleteAll();
    if (c.stored) engine::Settings::SetInt("GameSpeed", *c.stored);
    log.Clear();
    // pauseGame is a toggle: this call pauses and the next one resumes. The fixture sets no
    // resumeButton, so both must also work without the overlay.
    controller->pauseGame();
    EXPECT_TRUE(controller->pause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    controller->pauseGame();
    EXPECT_FALSE(controller->pause);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "GameSpeed") > 0, c.warns);
  }
}

TEST_F(ControllerQueries, TheRelaysDoNothingWithoutAMainFighter) {
  runtime.DestroyImmediately(main.get());
  // With the battle marked as started, a check on gameStarted cannot be what stops the calls
  // below; only the missing fighter can.
  controller->gameStarted = true;
  controller->Attacking(true);
  controller->AttackingButton(1);
  controller->Jumping(true);
  controller->UpDown(1.f);
  controller->RightLeft(-1.f);
  controller->Special();
  // AttackingButton(1) would have left a 1 here had it gone on without a fighter.
  EXPECT_EQ(controller->lastAttackButton, 0);
}

// --- in the real battle scene ---------------------------------------------------------------------

class BattleController : public BattleFixture {};

TEST_F(BattleController, PausingFreezesTheClockAndTheFightersAndResumingGoesOn) {
  // Stored before the battle opens; the resume further down must come back to the 1.275 that
  // belongs to speed 1.
  engine::Settings::SetInt("GameSpeed", 1);
  OpenBattle(GameMode::SinglePlayer);
  StepToGo();
  // "GO!" comes before the countdown object is gone, and the battle clock waits for that object,
  // so both steps are needed before the clock can be seen running.
  ASSERT_TRUE(StepPastCountdown());
  StepFor(1.0);
  ASSERT_TRUE(host() && guest());

  // The player walks right with the keyboard.
  auto& device = runtime.GetSystem<engine::InputSystem>().device();
  // The key stays down until the end of the test. During the pause the fighter is therefore still
  // being told to walk, and after it he must go on without a new press.
  device.PressKey(engine::KeyCode::D);
  const engine::Vector3 start = host()->transform().position();
  StepFor(0.5);
  EXPECT_GT(engine::Vector3::Distance(host()->transform().position(), start), 0.5f) << "the fighter walks";

  engine::Object* overlay = GameController::i->resumeButton.get();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->activeSelf());
  GameController::i->pauseGame();
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // The snapshots are taken after pausing, with no frame in between, so the checks below can ask
  // for exact equality instead of a tolerance.
  const int clock = Score::score->time;
  const engine::Vector3 hostAt = host()->transform().position();
  const engine::Vector3 guestAt = guest()->transform().position();
  const float hostAnim = anim(host())->GetCurrentStateInfo(0).normalizedTime;
  const float guestAnim = anim(guest())->GetCurrentStateInfo(0).normalizedTime;
  StepFor(5.0);
  EXPECT_EQ(Score::score->time, clock);
  EXPECT_EQ(host()->transform().position(), hostAt);
  EXPECT_EQ(guest()->transform().position(), guestAt);
  EXPECT_EQ(anim(host())->GetCurrentStateInfo(0).normalizedTime, hostAnim);
  EXPECT_EQ(anim(guest())->GetCurrentStateInfo(0).normalizedTime, guestAnim);

  GameController::i->pauseGame();
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.275f);
  // About half a second of the current tick had passed before the pause and still counts: 0.5 +
  // 2.05 = 2.55 s, which is two ticks.
  StepFor(2.05);
  EXPECT_EQ(Score::score->time, clock - 2);
  EXPECT_GT(engine::Vector3::Distance(host()->transform().position(), hostAt), 0.5f);
  device.ReleaseKey(engine::KeyCode::D);
}

TEST_F(BattleController, AfterTheBattleGoesToSelectionTheBoardOrTheSameBattle) {
  struct Case {
    GameMode mode;
    bool draw;
    int scene;
  };
  // Only the tournament looks at the draw: a decided battle goes on to the board, scene 6, and a
  // drawn one is fought again in scene 5. The other modes return to the selection, scene 4.
  const std::vector<Case> cases = {{GameMode::SinglePlayer, false, 4}, {GameMode::SinglePlayer, true, 4},
                                   {GameMode::Survival, false, 4},     {GameMode::Tournament, false, 6},
                                   {GameMode::Tournament, true, 5}};
  OpenBattle(GameMode::SinglePlayer);
  runtime.Step(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameModeName(c.mode)) + (c.draw ? " draw" : ""));
    SystemManager::i->mode = c.mode;
    GameController::i->draw = c.draw;
    // The previous case left a scene change under way; clearing the flag makes changing() answer
    // for this Restart alone.
    LoadingScreen::i->loading = false;
    GameController::i->Restart();
    EXPECT_TRUE(changing());
    EXPECT_EQ(LevelChanger::i->levelToLoad, c.scene);
  }
}


TEST_F(BattleController, TheExitMenuOpensByScaleAndPlayAgainAsksForARatingFromTheSixthBattle) {
  OpenBattle(GameMode::SinglePlayer);
  runtime.Step(kFrame);
  engine::Object* menuObject = runtime.Find("ExitMenu");
  ASSERT_TRUE(menuObject);
  ExitMenu& menu = *menuObject->GetComponent<ExitMenu>();
  // A closed menu is an active object shrunk to nothing, not a switched-off one, so it is told
  // from an open one by its scale.
  EXPECT_EQ(menuObject->transform().localScale(), engine::Vector3::zero());
  menu.OpenMenu();
  EXPECT_TRUE(menu.open);
  // The open flag changes at once but the scale takes time to follow; 0.6 s is enough for it to
  // arrive at exactly one.
  StepFor(0.6);
  EXPECT_EQ(menuObject->transform().localScale(), engine::Vector3::one());
  menu.CloseMenu();
  EXPECT_FALSE(menu.open);
  StepFor(0.6);
  EXPECT_EQ(menuObject->transform().localScale(), engine::Vector3::zero());

  struct Case {
    const char* what;
    std::optional<int> rateGame;
    GameMode mode;
    bool restarts;
  };
  // The rating is asked for from 6 up, which holds back the restart; 100 marks a player who is not
  // to be asked again, so the battle restarts as it does below 6. On a LAN PlayAgain starts no
  // scene change even with nothing stored, where single player would restart.
  const std::vector<Case> cases = {{"never asked", std::nullopt, GameMode::SinglePlayer, true},
                                   {"5", 5, GameMode::SinglePlayer, true},
                                   {"6", 6, GameMode::SinglePlayer, false},
                                   {"40", 40, GameMode::Tournament, false},
                                   {"never again", 100, GameMode::SinglePlayer, true},
                                   {"LAN", std::nullopt, GameMode::LocalMultiplayer, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first, so that the rows without a value really find none instead of the number from
    // the row before.
    engine::Settings::DeleteKey("RateGame");
    if (c.rateGame) engine::Settings::SetInt("RateGame", *c.rateGame);
    SystemManager::i->mode = c.mode;
    LoadingScreen::i->loading = false;
    menu.PlayAgain();
    EXPECT_EQ(changing(), c.restarts);
  }
}

}  // namespace
}  // namespace vantor::testing
