#pragma once
// The real battle scene (5) opened straight after the boot scene, as `--scene 5` does, in a
// chosen mode and with the stored battle settings the test puts in place first.
#include <functional>
#include <string>
#include <vector>

#include "core/BattleSceneSingleton.h"
#include "core/BootFixture.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/InputReader.h"
#include "core/Score.h"
#include "cpu/AI.h"
#include "engine/anim/StateMachine.h"

namespace vantor::testing {

class BattleFixture : public BootFixture {
 protected:
  void OpenBattle(GameMode mode) {
    Boot();
    SystemManager::i->mode = mode;
    ASSERT_TRUE(scenes().LoadScene(5));
  }

  static BattleSceneSingleton& registry() { return *BattleSceneSingleton::i; }
  static engine::Object* host() { return HostFighter(); }
  static engine::Object* guest() { return GuestFighter(); }
  static engine::StateMachine* anim(engine::Object* fighter) {
    return fighter ? fighter->GetComponent<engine::StateMachine>() : nullptr;
  }
  static std::string countdownText() {
    auto* r = BattleSceneSingleton::i.get();
    return r && r->counter && r->counter->text ? r->counter->text->text : std::string();
  }

  // Steps to "GO!", recording every text the countdown shows on the way.
  std::vector<std::string> StepToGo(double limit = 10.0) {
    std::vector<std::string> shown;
    StepUntil(
        [&] {
          const std::string t = countdownText();
          if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
          return GameController::i && GameController::i->gameStarted;
        },
        limit);
    return shown;
  }
  // The computer stands still: its AI is held off directly (switching it off through the toggle
  // would make a practice battle, which pays nothing).
  static void HoldComputerStill() {
    if (auto* ai = guest() ? guest()->GetComponent<AI>() : nullptr) {
      ai->on = false;
      ai->moving = false;
    }
  }
  // A single-player battle of `player` against `cpu`, past "GO!", with the computer held still.
  void OpenBattlePastGo(const std::string& player, const std::string& cpu) {
    engine::Settings::SetString("Character", player);
    engine::Settings::SetString("CharacterCPU", cpu);
    OpenBattle(GameMode::SinglePlayer);
    ASSERT_FALSE(StepToGo().empty());
    ASSERT_TRUE(host() && guest());
    HoldComputerStill();
  }

  // Steps until the countdown object is gone (the clock starts on the frame after).
  bool StepPastCountdown(double limit = 10.0) {
    return StepUntil([] { return BattleSceneSingleton::i && !BattleSceneSingleton::i->counter; }, limit);
  }
};

}  // namespace vantor::testing
