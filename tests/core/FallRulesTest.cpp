// Falls and the end of a battle against the computer on the real battle scene: a fall into the
// stage's "DeathZone" counts once against the fighter that fell and brings it back; the final
// fall's timeline; the draw; the time-out's tie-breaks; and the end running once whatever comes
// after the decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CharactersManager.h"
#include "core/FallsFixture.h"
#include "core/GameController.h"
#include "core/MobileInputs.h"
#include "core/Respawn.h"
#include "core/StatsController.h"
#include "cpu/AIToggle.h"
#include "engine/assets/Assets.h"
#include "engine/core/Settings.h"
#include "engine/physics/Volume.h"

namespace vantor::testing {
namespace {

class FallRules : public FallsFixture {};

TEST_F(FallRules, AFallCountsOnceAgainstTheFallerAndTheFighterComesBack) {
  StartBattle(GameMode::SinglePlayer);
  struct Case {
    const char* what;
    engine::Object* fighter;
    int playerPoints, enemyPoints;  // after the fall
    float backX;                    // where it stands again
  };
  const std::vector<Case> cases = {
      {"computer falls: a point for the player", guest(), 1, 0, -7.f},
      {"player falls: a point for the computer", host(), 1, 1, 7.f},
      {"computer falls again", guest(), 2, 1, -7.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropAndStep(c.fighter);
    EXPECT_EQ(board().playerPoints, c.playerPoints);
    EXPECT_EQ(board().enemyPoints, c.enemyPoints);
    EXPECT_EQ(heading(c.fighter), "Falling");
    // Both of the fighter's volumes stay inside the zone for a while: still one point.
    runtime.StepFrames(10, kFrame);
    EXPECT_EQ(board().playerPoints, c.playerPoints);
    EXPECT_EQ(board().enemyPoints, c.enemyPoints);
    EXPECT_EQ(board().p1Score->text, std::to_string(c.playerPoints));
    EXPECT_EQ(board().p2Score->text, std::to_string(c.enemyPoints));
    // At the end of the fall it is put back above the arena and lands on it.
    ASSERT_TRUE(StepUntil([&] { return heading(c.fighter) == "FallingToLanding"; }, 5.0));
    const engine::Vector3 back = c.fighter->transform().position();
    EXPECT_NEAR(back.x, c.backX, 0.05f);
    EXPECT_NEAR(back.z, 0.f, 0.05f);
    EXPECT_GT(back.y, 3.f);
    StepFor(2.0);
    EXPECT_NEAR(c.fighter->transform().position().y, 0.f, 0.1f) << "standing on the platform";
    EXPECT_FALSE(board().battleFinish);
  }
}

TEST_F(FallRules, TheFinalZoneAndTheDistanceColliderRules) {
  StartBattle(GameMode::SinglePlayer);
  // A fighter caught below the arena is put back at (7, 5, 0) while the battle runs.
  guest()->transform().SetPosition({3.f, -38.f, 3.f});
  runtime.Step(kFrame);
  EXPECT_NEAR(guest()->transform().position().x, 7.f, 0.05f);
  EXPECT_NEAR(guest()->transform().position().y, 5.f, 0.3f);
  EXPECT_EQ(board().playerPoints, 0);

  // An object named "DistanceCollider" that carries the rules never scores.
  const std::string name = guest()->name;
  guest()->name = ScoreController::kDistanceColliderName;
  Drop(guest());
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(board().playerPoints, 0);
  guest()->name = name;

  // Once the battle is decided the final zone lets a fighter go.
  board().battleFinish = true;
  host()->transform().SetPosition({3.f, -38.f, 3.f});
  runtime.Step(kFrame);
  EXPECT_LT(host()->transform().position().y, -30.f);
}

TEST_F(FallRules, TheFinalFallTimeline) {
  engine::Settings::SetInt("CpuMode", 0);
  StartBattle(GameMode::SinglePlayer, "Sora", "Amon");
  board().playerPoints = 2;
  board().enemyPoints = 1;
  const float crystalsBefore = SystemManager::i->qvPlayer.crystals;

  DropAndStep(guest());
  ASSERT_EQ(board().playerPoints, 3);
  const double t0 = gameTime();
  // 0 s: decided, the loser goes down, nothing shown yet.
  EXPECT_TRUE(board().battleFinish);
  EXPECT_EQ(ScoreController::BattleEnd(), ScoreController::EndKind::FinalFall);
  EXPECT_EQ(heading(guest()), "Death");
  EXPECT_EQ(banner(), "");
  EXPECT_TRUE(themeOn());

  std::optional<double> shown, dancing, resultsAt;
  while (gameTime() < t0 + 6.0 && !(shown && dancing && resultsAt)) {
    runtime.Step(kFrame);
    if (!shown && banner() == "Winner!") shown = gameTime();
    if (!dancing && heading(host()) == "dance 2") dancing = gameTime();
    if (!resultsAt && resultsIn()) resultsAt = gameTime();
  }
  ASSERT_TRUE(shown && dancing && resultsAt);
  const double tolerance = 1.5 * gameFrame();
  EXPECT_NEAR(*shown - t0, 1.0, tolerance);
  EXPECT_NEAR(*dancing - t0, 1.0, tolerance);
  EXPECT_NEAR(*resultsAt - t0, 3.5, tolerance);

  // The winner's moment: its camera, the victory music, the CPU toggle and special button gone,
  // both fighters' drivers off, the loser weightless.
  EXPECT_EQ(cameraParent(), host());
  EXPECT_FALSE(themeOn());
  EXPECT_TRUE(victoryOn());
  EXPECT_EQ(registry().aiToggle->transform().localScale(), engine::Vector3::zero());
  EXPECT_FALSE(GameController::i->SpecialButton->activeSelf());
  EXPECT_FALSE(host()->GetComponent<MobileInputs>()->enabled());
  EXPECT_FALSE(guest()->GetComponent<engine::Body>()->useGravity);
  EXPECT_FALSE(guest()->GetComponent<engine::BoxVolume>()->enabled());

  // 3.5 s: the results of a 3:1 win (rank "A", 5 crystals), paid into the record file, and the
  // end-of-battle clock.
  EXPECT_EQ(results().rank->text, "A");
  EXPECT_EQ(results().crystalsView->text, "5");
  EXPECT_FLOAT_EQ(fileRecord().crystals, crystalsBefore + 5.f);
  EXPECT_EQ(board().time, 20);
  EXPECT_EQ(engine::Settings::GetInt("RateGame", 0), 1);
}

TEST_F(FallRules, ThirdFallsOfBothSidesGiveADraw) {
  StartBattle(GameMode::SinglePlayer, "Sora", "Amon");
  board().playerPoints = 2;
  board().enemyPoints = 2;
  const float crystalsBefore = SystemManager::i->qvPlayer.crystals;

  DropAndStep(host());  // the host side's third fall: the computer wins...
  const double tFinal = gameTime();
  ASSERT_EQ(ScoreController::BattleEnd(), ScoreController::EndKind::FinalFall);
  StepFor(0.3);
  DropAndStep(guest());  // ...until the guest side's own third fall before the results
  const double tDraw = gameTime();
  EXPECT_EQ(board().playerPoints, 3);
  EXPECT_EQ(ScoreController::BattleEnd(), ScoreController::EndKind::Draw);
  EXPECT_TRUE(GameController::i->draw);
  EXPECT_EQ(banner(), "DRAW");

  std::optional<double> resultsAt;
  while (gameTime() < tDraw + 4.0) {
    runtime.Step(kFrame);
    ASSERT_EQ(banner(), "DRAW") << "the winner step that follows keeps the draw";
    if (!resultsAt && resultsIn()) resultsAt = gameTime();
  }
  ASSERT_TRUE(resultsAt);
  // The results open 1 s after the draw, or with the winner step of the final fall (1 s after
  // it), which finds the draw and opens them at once, whichever comes first.
  EXPECT_NEAR(*resultsAt, std::min(tDraw, tFinal) + 1.0, 1.5 * gameFrame());
  EXPECT_EQ(heading(host()), "dance 2");
  EXPECT_EQ(heading(guest()), "dance 8");
  EXPECT_EQ(cameraParent(), nullptr) << "the far scene view, no winner camera";
  EXPECT_FALSE(themeOn());
  EXPECT_FALSE(victoryOn());
  EXPECT_EQ(results().rank->text, "C");
  EXPECT_FLOAT_EQ(fileRecord().crystals, crystalsBefore + 3.f) << "paid once";
}

// Everything that can come after the decision: it is counted, and the end does not run again.
TEST_F(FallRules, TheEndOfABattleRunsOnce) {
  struct Case {
    const char* what;
    int timer;
    int playerPoints, enemyPoints;  // before the deciding event
    std::function<void()> decide;
    std::function<void()> after;
    int finalPlayerPoints, finalEnemyPoints;
    std::string banner;
    float reward;
  };
  auto dropGuest = [this] { Drop(guest()); };
  const std::vector<Case> cases = {
      {"the winner falls after the loser's third fall", 300, 2, 0, dropGuest,
       [this] {
         StepFor(0.5);
         DropAndStep(host());
         EXPECT_NE(heading(host()), "Falling") << "no respawn for the winner";
       },
       3, 1, "Winner!", 5.f},
      {"the other side's third fall once the results are open", 300, 2, 2, dropGuest,
       [this] {
         ASSERT_TRUE(StepUntil([] { return resultsIn(); }, 5.0));
         Drop(host());
       },
       3, 3, "Winner!", 4.f},
      {"a third fall while the time-out is being decided", 1, 2, 1, [] {},
       [this] {
         ASSERT_TRUE(StepUntil([] { return board().battleFinish; }, 8.0));
         DropAndStep(guest());
         EXPECT_EQ(ScoreController::BattleEnd(), ScoreController::EndKind::None) << "the time-out decides";
       },
       3, 1, "Winner!", 5.f},
      {"the end steps called again", 300, 2, 0, dropGuest,
       [this] {
         ASSERT_TRUE(StepUntil([] { return resultsIn(); }, 5.0));
         for (engine::Object* f : {host(), guest()}) {
           rules(f).finishMenu();
           rules(f).TimeOver();
           rules(f).Draw();
           rules(f).FoeWin();
         }
         ResultsController::resultsController->InitResults();
       },
       3, 0, "Winner!", 6.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartBattle(GameMode::SinglePlayer, "Sora", "Amon", c.timer);
    board().playerPoints = c.playerPoints;
    board().enemyPoints = c.enemyPoints;
    const float crystalsBefore = SystemManager::i->qvPlayer.crystals;
    c.decide();
    runtime.Step(kFrame);
    c.after();
    // Through the results and the end-of-battle clock: the clock counts down from 20 once.
    int lastTime = 1000;
    bool clockStarted = false;
    ASSERT_TRUE(StepUntil(
        [&] {
          if (resultsIn() && board().time <= 20) {
            if (clockStarted) {
              EXPECT_LE(board().time, lastTime) << "the clock was not started again";
            }
            clockStarted = true;
            lastTime = board().time;
          }
          return clockStarted && board().time <= 15;
        },
        20.0));
    EXPECT_EQ(board().playerPoints, c.finalPlayerPoints);
    EXPECT_EQ(board().enemyPoints, c.finalEnemyPoints);
    EXPECT_EQ(banner(), c.banner);
    EXPECT_FALSE(GameController::i->draw);
    EXPECT_FLOAT_EQ(fileRecord().crystals, crystalsBefore + c.reward) << "one reward";
    EXPECT_EQ(engine::Settings::GetInt("RateGame", 0), 1);
    engine::Settings::DeleteKey("RateGame");
    runtime.DestroyAllImmediately();
  }
}

TEST_F(FallRules, TheTimeOutIsDecidedByPointsThenByLifeCrystals) {
  struct Case {
    const char* what;
    int playerPoints, enemyPoints;
    float hostDamage, guestDamage;  // meters shown on the HUD: 0 keeps 3 crystals, 1 leaves 2
    const char* winner;             // "host", "guest" or "" for a draw
    const char* rank;
  };
  const std::vector<Case> cases = {
      {"more points for the player", 2, 1, 1.f, 0.f, "host", "B"},
      {"more points for the computer", 1, 2, 0.f, 1.f, "guest", "D"},
      {"equal points, 3 crystals against 2", 2, 2, 0.f, 1.f, "host", "C"},
      {"equal points, 2 crystals against 3", 2, 2, 1.f, 0.f, "guest", "C"},
      {"equal points and crystals", 2, 2, 1.f, 1.f, "", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartBattle(GameMode::SinglePlayer, "Sora", "Amon", 1);
    board().playerPoints = c.playerPoints;
    board().enemyPoints = c.enemyPoints;
    StatsController::i->SetHealth(c.hostDamage, false);
    StatsController::i->SetHealth(c.guestDamage, true);
    ASSERT_TRUE(StepUntil([] { return banner() == Score::kTimesUp; }, 5.0));
    const double tUp = gameTime();
    ASSERT_TRUE(StepUntil([] { return resultsIn(); }, 10.0));
    // "Time's Up!", 4 s to the decision, 1 s to the results.
    EXPECT_NEAR(gameTime() - tUp, 5.0, 2.0 * gameFrame());
    const std::string winner = c.winner;
    if (winner.empty()) {
      EXPECT_EQ(banner(), "DRAW");
      EXPECT_TRUE(GameController::i->draw);
      EXPECT_EQ(heading(host()), "dance 2");
      EXPECT_EQ(heading(guest()), "dance 8");
    } else {
      engine::Object* w = winner == "host" ? host() : guest();
      engine::Object* l = winner == "host" ? guest() : host();
      EXPECT_EQ(banner(), "Winner!");
      EXPECT_FALSE(GameController::i->draw);
      EXPECT_EQ(cameraParent(), w);
      EXPECT_EQ(heading(w), w == host() ? "dance 2" : "dance 8");
      EXPECT_FALSE(l->GetComponent<MobileInputs>()->enabled());
      EXPECT_TRUE(victoryOn());
    }
    EXPECT_EQ(results().rank->text, c.rank);
    runtime.DestroyAllImmediately();
  }
}

TEST_F(FallRules, EveryWinnerDanceIsAStateOfItsFighter) {
  for (std::string_view name : CharactersManager::kRoster) {
    if (name == CharactersManager::kRandom) continue;
    SCOPED_TRACE(std::string(name));
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate("VantorPrefabs/" + std::string(name), error);
    ASSERT_TRUE(t) << error;
    engine::Object* f = engine::Instantiate(t, engine::Vector3::zero(), engine::Quaternion::identity());
    const std::string_view dance = ScoreController::DanceState(f->name);
    ASSERT_FALSE(dance.empty());
    EXPECT_TRUE(anim(f)->HasState(0, dance)) << dance;
    EXPECT_TRUE(f->GetComponent<ScoreController>() && f->GetComponent<Respawn>());
    runtime.Destroy(f);
  }
  EXPECT_TRUE(ScoreController::DanceState("DistanceCollider").empty());
}

}  // namespace
}  // namespace vantor::testing
