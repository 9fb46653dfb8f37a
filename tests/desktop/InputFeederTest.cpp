// Keyboard and game-pad events reach the named axes and keys the game reads, through the same
// path as in the window (SDL event -> feeder -> virtual device -> input system).
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <cstdio>

#include "desktop/InputFeeder.h"
#include "desktop/KeyMap.h"
#include "desktop/PointerRouter.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIRect.h"

namespace {

using desktop::InputFeeder;
using desktop::PointerRouter;
using engine::KeyCode;

// Makes SDL events by hand, gives them to the feeder, steps the runtime one frame and reads the
// result from the input system. The step between event and check matters, because the tests read
// keys and axes as the frame sees them. While a text field has the focus, the same events go to
// the field instead, and the pointer router decides which field that is. Game-pad buttons and
// sticks are tested one level lower, by calling the key map's functions directly.
SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class DesktopFeeder : public ::testing::Test {
 protected:
  engine::InputSystem& input() { return runtime.GetSystem<engine::InputSystem>(); }
  engine::Runtime runtime;
  PointerRouter pointer;
  // Built from the runtime and the pointer router, so it has to be declared after both: members
  // are initialised in this order and destroyed in reverse.
  InputFeeder feeder{runtime, pointer};
};

TEST_F(DesktopFeeder, KeyboardKeysDriveTheNamedAxesAndKeys) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
    const char* axis;  // nullptr: a key the game reads directly
    float value;
  };
  // Several keys share an axis: the arrows and WASD steer, and each of the three fire axes has a
  // modifier key and a letter. A null axis marks keys that are checked by key code alone.
  const std::vector<Case> cases = {
      {SDLK_LEFT, KeyCode::LeftArrow, "Horizontal", -1.f}, {SDLK_RIGHT, KeyCode::RightArrow, "Horizontal", 1.f},
      {SDLK_a, KeyCode::A, "Horizontal", -1.f},           {SDLK_d, KeyCode::D, "Horizontal", 1.f},
      {SDLK_UP, KeyCode::UpArrow, "Vertical", 1.f},       {SDLK_DOWN, KeyCode::DownArrow, "Vertical", -1.f},
      {SDLK_w, KeyCode::W, "Vertical", 1.f},              {SDLK_s, KeyCode::S, "Vertical", -1.f},
      {SDLK_LCTRL, KeyCode::LeftControl, "Fire1", 1.f},   {SDLK_LALT, KeyCode::LeftAlt, "Fire2", 1.f},
      {SDLK_LSHIFT, KeyCode::LeftShift, "Fire3", 1.f},    {SDLK_j, KeyCode::J, "Fire1", 1.f},
      {SDLK_k, KeyCode::K, "Fire2", 1.f},                 {SDLK_l, KeyCode::L, "Fire3", 1.f},
      {SDLK_ESCAPE, KeyCode::Escape, nullptr, 0.f},       {SDLK_RETURN, KeyCode::Return, nullptr, 0.f},
      {SDLK_SPACE, KeyCode::Space, nullptr, 0.f},         {SDLK_5, KeyCode::Alpha5, nullptr, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sdl));
    EXPECT_EQ(desktop::KeyFromKeyboard(c.sdl), c.key);
    feeder.Handle(Key(c.sdl, true));
    runtime.Step(1.f / 60.f);
    EXPECT_TRUE(input().GetKeyDown(c.key));
    EXPECT_TRUE(input().GetKey(c.key));
    if (c.axis) {
      EXPECT_EQ(input().GetAxisRaw(c.axis), c.value);
    }
    // The release also readies the next case. Were Left still held at -1, the Right case would not
    // read a clean 1 on the same axis.
    feeder.Handle(Key(c.sdl, false));
    runtime.Step(1.f / 60.f);
    EXPECT_FALSE(input().GetKey(c.key));
    if (c.axis) {
      EXPECT_EQ(input().GetAxisRaw(c.axis), 0.f);
    }
  }
}

TEST_F(DesktopFeeder, KeysTheGameDoesNotUseAndKeyRepeatsChangeNothing) {
  for (SDL_Keycode key : {SDLK_F5, SDLK_PRINTSCREEN, SDLK_KP_7}) EXPECT_EQ(desktop::KeyFromKeyboard(key), KeyCode::None);

  feeder.Handle(Key(SDLK_j, true));
  runtime.Step(1.f / 60.f);
  // The step before this one has taken in the real press, so `GetKeyDown` could be true after the
  // next step only if the repeat counted as a press.
  feeder.Handle(Key(SDLK_j, true, /*repeat=*/true));
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(input().GetKey(KeyCode::J));
  EXPECT_FALSE(input().GetKeyDown(KeyCode::J)) << "a repeat is no new press";
}

TEST_F(DesktopFeeder, LosingFocusLetsGoOfEverything) {
  feeder.Handle(Key(SDLK_LEFT, true));
  feeder.Handle(Key(SDLK_l, true));
  runtime.Step(1.f / 60.f);
  // No key-up is sent for either key, so the focus event alone has to release them.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(feeder.Handle(focus));
  runtime.Step(1.f / 60.f);
  EXPECT_FALSE(input().GetKey(KeyCode::L));
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.f);
  // A key pressed again afterwards works as usual.
  feeder.Handle(Key(SDLK_l, true));
  runtime.Step(1.f / 60.f);
  // A fresh press is seen only if the earlier one was really let go, so this also shows that L was
  // not left marked as held.
  EXPECT_TRUE(input().GetKeyDown(KeyCode::L));
}

TEST_F(DesktopFeeder, WhileAFieldHasTheKeyboardKeysEditItAndDoNotReachTheGame) {
  auto* canvasObject = runtime.CreateObject("Canvas");
  canvasObject->AddComponent<engine::ui::Canvas>();
  auto* fieldObject = runtime.CreateObject("Field", &canvasObject->transform());
  fieldObject->AddComponent<engine::ui::UIRect>()->sizeDelta = {400, 80};
  auto* field = fieldObject->AddComponent<engine::ui::InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
  pointer.SetWindowSize(1920, 1080);
  // The click lands in the middle of the 1920 by 1080 window, at half of each side. The focus
  // check below stops the test at once if it misses the field.
  pointer.Down(runtime, 960, 540);
  pointer.Up(runtime, 960, 540);
  ASSERT_EQ(pointer.focusedField(), field);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The "é" takes two bytes in UTF-8, so the single Backspace below has to remove a whole
  // character, not one byte, to leave "w".
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "wé");
  // The key press comes first and the text after it, as in real typing. Only the text event may
  // insert characters: if the press did so too, the field would end as "ww".
  feeder.Handle(Key(SDLK_w, true));
  feeder.Handle(text);
  feeder.Handle(Key(SDLK_BACKSPACE, true));
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(field->text(), "w");
  EXPECT_FALSE(input().GetKey(KeyCode::W));
  EXPECT_EQ(input().GetAxisRaw("Vertical"), 0.f);

  // No frame is stepped after this, so Return has to end the edit within `Handle` itself. The
  // comparison with a one-element list also shows that the listener ran just once.
  feeder.Handle(Key(SDLK_RETURN, true));
  EXPECT_EQ(pointer.focusedField(), nullptr);
  EXPECT_EQ(ended, std::vector<std::string>{"w"});
}

TEST(DesktopKeyMap, GamePadButtonsAreJoystickButtonsAndTheDpadPoints) {
  struct Case {
    SDL_GameControllerButton button;
    KeyCode key;
    const char* axis;  // the axis the button's key drives, if any
  };
  // Counts on the joystick key codes following one another without a gap, so that button n is
  // `JoystickButton0` plus n.
  auto joystick = [](int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + n); };
  // The direction pad maps to no key here, because it is read as a direction further down. Buttons
  // without an axis are checked for their key only.
  const std::vector<Case> cases = {
      {SDL_CONTROLLER_BUTTON_A, joystick(0), "Fire1"},      {SDL_CONTROLLER_BUTTON_B, joystick(1), "Fire2"},
      {SDL_CONTROLLER_BUTTON_X, joystick(2), "Fire3"},      {SDL_CONTROLLER_BUTTON_Y, joystick(3), nullptr},
      {SDL_CONTROLLER_BUTTON_START, joystick(7), "Start"},  {SDL_CONTROLLER_BUTTON_BACK, joystick(6), nullptr},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::None, nullptr},
  };
  engine::Runtime runtime;
  auto& input = runtime.GetSystem<engine::InputSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    EXPECT_EQ(desktop::KeyFromControllerButton(c.button), c.key);
    if (!c.axis) continue;
    // The key is pressed on the virtual device itself, without feeder or SDL event, so this part
    // tests only the link from key to axis.
    input.device().PressKey(c.key);
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(input.GetAxisRaw(c.axis), 1.f);
    input.device().ReleaseKey(c.key);
    runtime.Step(1.f / 60.f);
  }
  const std::vector<std::pair<SDL_GameControllerButton, std::pair<int, int>>> dpad = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, 1}},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, -1}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, 0}}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 0}}};
  // Up is positive y, the same sign the up arrow gives the "Vertical" axis. A button that is not
  // on the pad yields no direction at all.
  for (const auto& [button, dir] : dpad) {
    auto d = desktop::DpadDirection(button);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::make_pair(d->x, d->y), dir);
  }
  EXPECT_FALSE(desktop::DpadDirection(SDL_CONTROLLER_BUTTON_A));
}

TEST(DesktopKeyMap, PadSticksFeedTheLayoutAxesWithADeadZone) {
  // The number in the axis name is the pad's index plus two, so pad 0 feeds "P2Horizontal". Three
  // pads are served; index 3 and negative ones get no axes.
  const std::vector<std::pair<int, const char*>> pads = {{0, "P2Horizontal"}, {1, "P3Horizontal"}, {2, "P4Horizontal"}};
  for (const auto& [index, name] : pads) {
    auto axes = desktop::PadStickAxes(index);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->horizontal, name);
    EXPECT_TRUE(engine::FindAxis(axes->horizontal) && engine::FindAxis(axes->vertical)) << "in the engine's table";
  }
  EXPECT_FALSE(desktop::PadStickAxes(3));
  EXPECT_FALSE(desktop::PadStickAxes(-1));

  struct Case {
    int raw;
    bool invert;
    float value;
  };
  // The raw range is lopsided, from -32768 to 32767, yet both ends have to read as full throw
  // within the tolerance. The dead zone reaches at least as far as 4900, where the result is still
  // zero.
  const std::vector<Case> cases = {
      {0, false, 0.f},      {3000, false, 0.f},  {-4900, false, 0.f},  // inside the dead zone
      {32767, false, 1.f},  {-32768, false, -1.f}, {32767, true, -1.f},  // full throw, y flipped
  };
  for (const Case& c : cases) EXPECT_NEAR(desktop::StickValue(c.raw, c.invert), c.value, 1e-4f) << c.raw;
  // Plain division would give 16384 / 32767, just over 0.5, and fail the upper bound. If the dead
  // zone ended right at 4900, a linear rescale would give 11484 / 27867, about 0.41, which lies
  // between the two bounds.
  const float half = desktop::StickValue(16384, false);
  EXPECT_GT(half, 0.35f);
  EXPECT_LT(half, 0.5f) << "rescaled past the dead zone";
}

}  // namespace
