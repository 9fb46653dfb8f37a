// A game pad plays the battle scene through the same path as in the window: a virtual pad's SDL
// events -> the input feeder -> the virtual input device -> the fighter's keyboard and pad
// driver. A attacks, B blocks, the left stick walks, X fires the special once it is available.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "attacks/SpecialAtk.h"
#include "core/BattleFixture.h"
#include "desktop/InputFeeder.h"
#include "desktop/PointerRouter.h"

namespace vantor {
namespace {

class PadBattle : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual pad: " << SDL_GetError();
    virtualIndex = index;
    feeder = std::make_unique<desktop::InputFeeder>(runtime, pointer);
    Pump();
    ASSERT_EQ(feeder->padCount(), 1u);
    pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(pad);
  }
  void TearDown() override {
    feeder.reset();
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    BattleFixture::TearDown();
  }
  // Hands the pad's pending events to the feeder.
  void Pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) feeder->Handle(e);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Pump();
      runtime.Step(kFrame);
    }
  }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0); }
  void Axis(SDL_GameControllerAxis a, int value) { SDL_JoystickSetVirtualAxis(pad, a, static_cast<Sint16>(value)); }
  std::string Heading() {
    engine::StateInfo next = anim(host())->GetNextStateInfo(0);
    return next.valid() ? next.name : anim(host())->GetCurrentStateInfo(0).name;
  }
  bool BackInMovement() {
    for (int i = 0; i < 300; ++i) {
      if (anim(host())->GetCurrentStateInfo(0).name == "Movement" && !anim(host())->GetNextStateInfo(0).valid() &&
          !anim(host())->GetBool("Stunned"))
        return true;
      Frames(1);
    }
    return false;
  }

  desktop::PointerRouter pointer;
  std::unique_ptr<desktop::InputFeeder> feeder;
  SDL_Joystick* pad = nullptr;
  int virtualIndex = -1;
};

TEST_F(PadBattle, ButtonsAndStickPlayThePlayersFighter) {
  OpenBattlePastGo("Sora", "Amon");
  Frames(5);

  struct Case {
    SDL_GameControllerButton button;
    std::string state;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, "BasicAttack"}, Case{SDL_CONTROLLER_BUTTON_B, "Block"}}) {
    SCOPED_TRACE(c.state);
    Button(c.button, true);
    Frames(4);
    EXPECT_EQ(Heading(), c.state);
    Button(c.button, false);
    Frames(2);
    EXPECT_TRUE(BackInMovement());
  }

  const engine::Vector3 start = host()->transform().position();
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(30);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Frames(2);
  EXPECT_GT(engine::Vector3::Distance(host()->transform().position(), start), 2.f) << "the stick walks the fighter";

  // X does nothing until the meter is full, then fires the special.
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Frames(3);
  Button(SDL_CONTROLLER_BUTTON_X, false);
  Frames(3);
  EXPECT_EQ(Heading(), "Movement");
  for (int hit = 0; hit < 19; ++hit) SpecialAtk::specialAtk->ChargeSpecial(0.05f);
  ASSERT_TRUE(GameController::i->SpecialButton->activeSelf());
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Frames(3);
  Button(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(Heading(), "Awakening");
}

}  // namespace
}  // namespace vantor
