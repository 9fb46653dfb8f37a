// Whole battles against the computer, headless on the real scenes: scripted touch input walks the
// player at the computer and lands hits until the computer is knocked out of the arena three
// times; the battle ends with the winner, the results panel and the crystals written into the
// record file. A survival run ends at the player's first fall with its record saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/DamageOnCollision.h"
#include "core/FallsFixture.h"
#include "core/GameController.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/input/InputSystem.h"
#include "frontend/CloudController.h"

namespace vantor::testing {
namespace {

class BattleEndToEnd : public FallsFixture {
 protected:
  // One touch on an on-screen button: its press, and its release a few frames later.
  void Tap(const char* path) {
    engine::Object* button = runtime.Find(path);
    ASSERT_TRUE(button) << path;
    auto* b = button->GetComponent<engine::ui::Button>();
    b->onDown.Invoke();
    runtime.StepFrames(3, kFrame);
    b->onUp.Invoke();
  }
  // The battle reads the keyboard's axes after "GO!" (the scene's input reader is in keyboard
  // mode): the stick is the virtual device's "Horizontal" and "Vertical".
  static void Stick(float x, float y) {
    engine::Input::device().SetAxis("Horizontal", x);
    engine::Input::device().SetAxis("Vertical", y);
  }
};

TEST_F(BattleEndToEnd, HitsKnockTheComputerOutThreeTimesAndThePlayerIsPaid) {
  engine::Settings::SetInt("CpuMode", 2);
  StartBattle(GameMode::SinglePlayer, "Amon", "Sora");
  auto* meter = guest()->GetComponent<DamageOnCollision>();
  ASSERT_TRUE(meter);

  // Walk at the computer and strike: the stick held forward, the A button twice a second (the
  // player stops walking 12 from the centre and backs off past 17). The platform is square and
  // attacks vanish 33 from the centre, so before striking the player circles (stick sideways)
  // until the computer stands straight along an axis from it: the hits then drive the computer
  // to an edge, not into a corner out of reach. A fall counts as knocked out when the computer's
  // damage meter was up just before it.
  int hitsTaken = 0;
  int knockedOut = 0;
  int falls = 0;
  float lastMeter = 0.f;
  float strafe = 1.f;
  double lastError = 1000.0;
  const double end = now() + 300.0;
  while (now() < end && !resultsIn()) {
    const engine::Vector3 me = host()->transform().position();
    const engine::Vector3 cpu = guest()->transform().position();
    const double angle = std::atan2(cpu.z - me.z, cpu.x - me.x) * 180.0 / 3.14159265358979;
    const double error = std::abs(std::remainder(angle, 90.0));
    const float reach = std::max(std::abs(me.x), std::abs(me.z));
    if (reach > 17.f) {
      // Every strike also carries the player forward: near the edge it backs off, so as not to
      // follow the computer out.
      Stick(0.f, -1.f);
      runtime.StepFrames(30, kFrame);
    } else if (error > 8.0 && cpu.y > -1.f) {
      if (error > lastError + 0.01) strafe = -strafe;
      lastError = error;
      Stick(strafe, 0.f);
      runtime.StepFrames(5, kFrame);
    } else {
      lastError = 1000.0;
      Stick(0.f, reach > 12.f ? 0.f : 1.f);
      Tap("ButtonA");
      runtime.StepFrames(27, kFrame);
    }
    if (meter->Damage > lastMeter) ++hitsTaken;
    if (board().playerPoints > falls) {
      falls = board().playerPoints;
      if (lastMeter > 0.f) ++knockedOut;
    }
    lastMeter = meter->Damage;
  }
  Stick(0.f, 0.f);
  ASSERT_TRUE(resultsIn()) << "points " << board().playerPoints << ":" << board().enemyPoints << ", hits "
                           << hitsTaken;
  EXPECT_GE(hitsTaken, 3);
  EXPECT_EQ(board().playerPoints, 3);
  EXPECT_EQ(knockedOut, 3) << "every fall came after hits";
  EXPECT_EQ(banner(), "Winner!");
  EXPECT_EQ(cameraParent(), host());
  const int enemy = board().enemyPoints;
  const float reward = std::ceil((3.f - enemy + 3.f) * 2.f);
  EXPECT_EQ(results().crystalsView->text, std::to_string(static_cast<int>(reward)));
  EXPECT_FLOAT_EQ(fileRecord().crystals, reward);
}

TEST_F(BattleEndToEnd, ASurvivalRunEndsAtThePlayersFirstFallWithItsRecordSaved) {
  StartBattle(GameMode::Survival);
  // The computer falls twice (out of the arena into the fall volume), each time replaced.
  for (int fall = 1; fall <= 2; ++fall) {
    engine::Object* cpu = registry().Opponent.get();
    Drop(cpu);
    ASSERT_TRUE(StepUntil([&] { return registry().Opponent.get() != cpu; }, 6.0));
    EXPECT_EQ(board().playerPoints, fall);
    StepFor(0.5);
  }
  Drop(host());
  ASSERT_TRUE(StepUntil([] { return resultsIn(); }, 3.0));
  EXPECT_EQ(results().rank->text, "2");
  const QVPlayer record = fileRecord();
  EXPECT_FLOAT_EQ(record.survivalRecord, 2.f);
  EXPECT_FLOAT_EQ(record.crystals, 4.f);
}

}  // namespace
}  // namespace vantor::testing
