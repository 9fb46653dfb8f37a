/*
 * Translates SDL's key codes, pad buttons and stick readings into the engine's terms, with no
 * state of its own. InputFeeder asks DpadDirection before KeyFromControllerButton, and controls
 * without a meaning here come back as None or nullopt, which it skips.
 */
#include "desktop/KeyMap.h"

#include <algorithm>
#include <cmath>

namespace desktop {

using engine::KeyCode;

KeyCode KeyFromKeyboard(SDL_Keycode key) {
  // Needs the letters to be consecutive in both enumerations: SDLK_c is two past SDLK_a and gives
  // KeyCode::A + 2. The digits below work the same way.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a device's back key
    case SDLK_RETURN: return KeyCode::Return;
    // Shares Return with the main key, so InputFeeder counts two holds when both are down and
    // releases Return after the second one goes up.
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

KeyCode KeyFromControllerButton(SDL_GameControllerButton button) {
  // Needs JoystickButton0 and the ten values after it to be consecutive.
  auto joystick = [](int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + n); };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return joystick(0);
    case SDL_CONTROLLER_BUTTON_B: return joystick(1);
    case SDL_CONTROLLER_BUTTON_X: return joystick(2);
    case SDL_CONTROLLER_BUTTON_Y: return joystick(3);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return joystick(4);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return joystick(5);
    case SDL_CONTROLLER_BUTTON_BACK: return joystick(6);
    case SDL_CONTROLLER_BUTTON_START: return joystick(7);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return joystick(8);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return joystick(9);
    case SDL_CONTROLLER_BUTTON_GUIDE: return joystick(10);
    default: return KeyCode::None;
  }
}

std::optional<Direction> DpadDirection(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Direction{0, 1};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Direction{0, -1};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Direction{-1, 0};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Direction{1, 0};
    default: return std::nullopt;
  }
}

// The number of cases has to match kMaxPads, which limits the loop in InputFeeder::RemovePad. The
// views point at string literals, so they stay valid for the whole run.
std::optional<StickAxes> PadStickAxes(int padIndex) {
  switch (padIndex) {
    case 0: return StickAxes{"P2Horizontal", "P2Vertical"};
    case 1: return StickAxes{"P3Horizontal", "P3Vertical"};
    case 2: return StickAxes{"P4Horizontal", "P4Vertical"};
    default: return std::nullopt;
  }
}

float StickValue(int raw, bool invert) {
  // The clamp matters for -32768, which would otherwise come out just below -1.
  float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  if (std::fabs(v) < kStickDeadZone) return 0.f;
  // Rescale so that the edge of the dead zone reads 0 and full deflection reads 1.
  float sign = v < 0 ? -1.f : 1.f;
  // A raw 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41. Without this step the
  // value would jump from 0 to 0.15 at the edge of the zone.
  v = sign * (std::fabs(v) - kStickDeadZone) / (1.f - kStickDeadZone);
  return invert ? -v : v;
}

}  // namespace desktop
