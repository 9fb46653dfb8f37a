#pragma once
// Which engine key or named axis each keyboard key and game-pad control stands for. The engine's
// axis table (engine/input/InputAxes.h) then turns keys into axes: arrows and WASD drive
// "Horizontal" and "Vertical", J, K and L (or left Ctrl / Alt / Shift) the three fire buttons
// "Fire1".."Fire3" (attack, B and special), Escape goes back or pauses.
#include <optional>
#include <string_view>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace desktop {

// The engine key of a keyboard key; KeyCode::None for keys the game has no use for.
engine::KeyCode KeyFromKeyboard(SDL_Keycode key);

// The engine key of a game-pad button: south, east, west and north face buttons are joystick
// buttons 0..3 (0, 1, 2 are "Fire1".."Fire3"), then the shoulders 4 and 5, back 6, start 7 ("Start"),
// the stick clicks 8 and 9 and the guide button 10. The d-pad is not a key: it moves the stick axes
// (DpadDirection). None for anything else.
engine::KeyCode KeyFromControllerButton(SDL_GameControllerButton button);

// Where a d-pad button points: x and y each -1, 0 or 1 (y up); nothing for other buttons.
struct Direction {
  int x = 0;
  int y = 0;
};
std::optional<Direction> DpadDirection(SDL_GameControllerButton button);

// The analogue axes a game pad's left stick feeds. Pads are numbered by connection order from 0;
// pads 0, 1 and 2 feed "P2..", "P3.." and "P4.." (the layouts read them); pad 0 also feeds the
// main "Horizontal" / "Vertical" axes.
struct StickAxes {
  std::string_view horizontal;
  std::string_view vertical;
};
std::optional<StickAxes> PadStickAxes(int padIndex);
inline constexpr int kMaxPads = 3;

// A stick reading, -32768..32767 from the pad, as an axis value in -1..1 with a dead zone around
// the centre; `invert` flips the sign (pads report y down, the engine wants y up).
float StickValue(int raw, bool invert);
inline constexpr float kStickDeadZone = 0.15f;

}  // namespace desktop
