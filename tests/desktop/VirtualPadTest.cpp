// A game pad as SDL reports it (a virtual pad), through the input feeder, onto the named axes the
// fighter's keyboard and pad driver reads: A, B and X are "Fire1".."Fire3" (attack, B, special),
// the left stick feeds "Horizontal" / "Vertical" and the first layout axes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "desktop/InputFeeder.h"
#include "desktop/PointerRouter.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace {

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual pad: " << SDL_GetError();
    virtualIndex = index;
    feeder = std::make_unique<desktop::InputFeeder>(runtime, pointer);
    Frames(1);
    ASSERT_EQ(feeder->padCount(), 1u);
    pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(pad);
  }
  void TearDown() override {
    feeder.reset();
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // Hands the pad's pending events to the feeder, then runs a frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_GameControllerUpdate();
      SDL_Event e;
      while (SDL_PollEvent(&e)) feeder->Handle(e);
      runtime.Step(1.f / 60.f);
    }
  }
  engine::InputSystem& input() { return runtime.GetSystem<engine::InputSystem>(); }

  engine::Runtime runtime;
  desktop::PointerRouter pointer;
  std::unique_ptr<desktop::InputFeeder> feeder;
  SDL_Joystick* pad = nullptr;
  int virtualIndex = -1;
};

TEST_F(VirtualPad, ButtonsAndStickReachTheAxesTheFighterReads) {
  struct Case {
    SDL_GameControllerButton button;
    const char* axis;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, "Fire1"}, Case{SDL_CONTROLLER_BUTTON_B, "Fire2"},
                        Case{SDL_CONTROLLER_BUTTON_X, "Fire3"}}) {
    SCOPED_TRACE(c.axis);
    SDL_JoystickSetVirtualButton(pad, c.button, 1);
    Frames(2);
    EXPECT_EQ(input().GetAxis(c.axis), 1.f);
    SDL_JoystickSetVirtualButton(pad, c.button, 0);
    Frames(2);
    EXPECT_EQ(input().GetAxis(c.axis), 0.f);
  }
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(2);
  EXPECT_EQ(input().GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(input().GetAxis("P2Horizontal"), 1.f);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Frames(2);
  EXPECT_EQ(input().GetAxis("Horizontal"), 0.f);
}

}  // namespace
