// The battle scene played from the keyboard: after "GO!" the player's fighter (never the
// computer's) takes J, K, L and the arrows through its keyboard driver, alongside the on-screen
// controls, and so do the pad's buttons and stick; a full special meter makes the special
// available, and then L, the pad's "Fire3" and the on-screen special button fire it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "attacks/SpecialAtk.h"
#include "core/FallsFixture.h"
#include "core/ButtonAttack.h"
#include "core/DesktopInputs.h"
#include "core/MobileInputs.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"

namespace vantor {
namespace {

using engine::KeyCode;

class BattleKeys : public testing::FallsFixture {
 protected:
  // A single-player battle past "GO!" with the computer held still, so that only the keys move
  // the player's fighter.
  void Open(const std::string& player = "Sora") {
    OpenBattlePastGo(player, "Amon");
    StepFrames(5);
  }
  engine::VirtualInputDevice& device() { return engine::Input::device(); }
  std::string Heading(engine::Object* fighter) {
    engine::StateInfo next = anim(fighter)->GetNextStateInfo(0);
    return next.valid() ? next.name : anim(fighter)->GetCurrentStateInfo(0).name;
  }
  engine::Vector3 Flat(engine::Object* o) {
    engine::Vector3 p = o->transform().position();
    return {p.x, 0.f, p.z};
  }
  bool BackInMovement() {
    return StepUntil(
        [&] {
          return anim(host())->GetCurrentStateInfo(0).name == "Movement" && !anim(host())->GetNextStateInfo(0).valid() &&
                 !anim(host())->GetBool("Stunned");
        },
        5.0);
  }
  // Fills the meter as hits on the player's fighter do (0.05 a hit).
  static void FillTheMeter() {
    for (int hit = 0; hit < 19; ++hit) SpecialAtk::specialAtk->ChargeSpecial(0.05f);
  }
  void StepFrames(int n) { runtime.StepFrames(n, kFrame); }
  void StepSeconds(float s) { runtime.StepSeconds(s, kFrame); }
};

TEST_F(BattleKeys, AfterGoOnlyThePlayersFighterTakesTheKeyboard) {
  engine::Settings::SetString("Character", "Sora");
  OpenBattle(GameMode::SinglePlayer);
  StepFrames(3);
  ASSERT_TRUE(host() && guest());
  EXPECT_FALSE(host()->GetComponent<DesktopInputs>()->enabled()) << "not during the countdown";
  device().PressKey(KeyCode::J);
  StepFrames(3);
  EXPECT_FALSE(anim(host())->GetBool("Attack"));
  device().ReleaseKey(KeyCode::J);
  ASSERT_FALSE(StepToGo().empty());
  StepFrames(1);
  EXPECT_TRUE(host()->GetComponent<DesktopInputs>()->enabled());
  EXPECT_FALSE(guest()->GetComponent<DesktopInputs>()->enabled()) << "never the computer's fighter";
}

TEST_F(BattleKeys, JAttacksKBlocksAndTheArrowsWalk) {
  Open();
  struct Case {
    KeyCode key;
    std::string state;  // the state the held key leads to
    const char* flag;   // the parameter it raises
  };
  const std::vector<Case> cases = {
      {KeyCode::J, "BasicAttack", "Attack"},
      {KeyCode::K, "Block", "Jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    device().PressKey(c.key);
    StepFrames(4);
    EXPECT_TRUE(anim(host())->GetBool(c.flag));
    EXPECT_EQ(Heading(host()), c.state);
    EXPECT_EQ(Heading(guest()), "Movement");
    if (c.state == "Block") {
      StepFrames(10);
      EXPECT_TRUE(anim(host())->GetBool("Blocking")) << "the block raised the shield flag";
    }
    device().ReleaseKey(c.key);
    StepFrames(2);
    EXPECT_FALSE(anim(host())->GetBool(c.flag));
    EXPECT_TRUE(BackInMovement());
    EXPECT_NE(Heading(host()), "Taunt2") << "releasing a key that has a meaning does nothing more";
  }

  // One walk a frame: the keyboard driver moves the fighter and the touch driver yields to it.
  const engine::Vector3 start = Flat(host());
  device().PressKey(KeyCode::LeftArrow);
  StepSeconds(0.5f);
  device().ReleaseKey(KeyCode::LeftArrow);
  const float walked = engine::Vector3::Distance(Flat(host()), start);
  EXPECT_GT(walked, 2.5f);
  EXPECT_LT(walked, 4.5f) << "7 units a second, not twice that";
}

TEST_F(BattleKeys, ThePadsButtonsAndStickPlayTheSame) {
  // What the desktop's pad mapping presses: A, B and X are joystick buttons 0..2, pad 0's stick
  // the analogue "Horizontal".
  Open();
  for (const auto& [button, state] : std::vector<std::pair<KeyCode, std::string>>{
           {KeyCode::JoystickButton0, "BasicAttack"}, {KeyCode::JoystickButton1, "Block"}}) {
    SCOPED_TRACE(state);
    device().PressKey(button);
    StepFrames(4);
    EXPECT_EQ(Heading(host()), state);
    device().ReleaseKey(button);
    StepFrames(2);
    EXPECT_TRUE(BackInMovement());
  }
  const engine::Vector3 start = Flat(host());
  device().SetAxis("Horizontal", 1.f);
  StepSeconds(0.5f);
  device().SetAxis("Horizontal", 0.f);
  EXPECT_GT(engine::Vector3::Distance(Flat(host()), start), 2.5f);
}

TEST_F(BattleKeys, TheOnScreenControlsKeepWorkingBesideTheKeyboard) {
  Open();
  StepFrames(5);
  // An on-screen attack tap (its press, and the release 0.1 s later) is not undone by the idle
  // keyboard driver.
  GameController::i->AttackingButton(0);
  StepFrames(2);
  EXPECT_EQ(Heading(host()), "BasicAttack");
  GameController::i->Attacking(false);
  ASSERT_TRUE(BackInMovement());

  // The on-screen stick walks the fighter in a scene that reads the keyboard.
  ASSERT_TRUE(registry().inputReader->keyboard);
  ASSERT_TRUE(registry().inputReader->joystick);
  const engine::Vector3 start = Flat(host());
  registry().inputReader->joystick->SetInput(1.f, 0.f);
  StepSeconds(0.5f);
  registry().inputReader->joystick->SetInput(0.f, 0.f);
  EXPECT_GT(engine::Vector3::Distance(Flat(host()), start), 2.5f);
}

TEST_F(BattleKeys, AFullMeterMakesTheSpecialAvailableAndEachRouteFiresIt) {
  struct Route {
    const char* name;
    std::function<void()> press;
    std::function<void()> release;
  };
  const std::vector<Route> routes = {
      {"L", [this] { device().PressKey(KeyCode::L); }, [this] { device().ReleaseKey(KeyCode::L); }},
      {"the pad's Fire3", [this] { device().PressKey(KeyCode::JoystickButton2); },
       [this] { device().ReleaseKey(KeyCode::JoystickButton2); }},
      {"the on-screen button",
       [] { GameController::i->SpecialButton->GetComponent<engine::ui::Button>()->onClick.Invoke(); }, [] {}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    engine::Settings::DeleteKey("Aura");
    Open("Sora");
    ASSERT_TRUE(SpecialAtk::specialAtk && GameController::i->SpecialButton);
    EXPECT_EQ(registry().SpecialAtk.get(), SpecialAtk::specialAtk.get()) << "the registry names the meter";
    EXPECT_FALSE(GameController::i->SpecialButton->activeSelf());

    // Before the meter is full the key does nothing.
    device().PressKey(KeyCode::L);
    StepFrames(3);
    device().ReleaseKey(KeyCode::L);
    StepFrames(3);
    EXPECT_EQ(Heading(host()), "Movement");

    FillTheMeter();
    EXPECT_TRUE(SpecialAtk::specialAtk->charged);
    EXPECT_TRUE(GameController::i->SpecialButton->activeSelf());
    EXPECT_TRUE(engine::Settings::HasKey("Aura")) << "Sora's special is earned";
    EXPECT_TRUE(log.Contains("Special ready: Sora(Clone)"));

    route.press();
    StepFrames(3);
    route.release();
    EXPECT_EQ(Heading(host()), "Awakening");
    EXPECT_TRUE(log.Contains("Special: Sora(Clone)"));
  }
}

TEST_F(BattleKeys, TheKeysStillPlayAfterTheFightersFall) {
  Open();
  Drop(host());
  ASSERT_TRUE(StepUntil([&] { return board().enemyPoints == 1; }, 5.0));
  StepFrames(10);
  ASSERT_TRUE(BackInMovement()) << Heading(host());
  device().PressKey(KeyCode::J);
  StepFrames(4);
  device().ReleaseKey(KeyCode::J);
  EXPECT_EQ(Heading(host()), "BasicAttack");
}

TEST_F(BattleKeys, AFighterWithoutASpecialKeyNeverShowsTheButton) {
  Open("Raven");
  FillTheMeter();
  EXPECT_TRUE(SpecialAtk::specialAtk->charged);
  EXPECT_FALSE(GameController::i->SpecialButton->activeSelf());
  device().PressKey(KeyCode::L);
  StepFrames(3);
  EXPECT_EQ(Heading(host()), "Movement");
}

}  // namespace
}  // namespace vantor
