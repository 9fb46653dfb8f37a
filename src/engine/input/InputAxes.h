#pragma once
// The named input axes: the one table that says which keys, game-pad buttons and analogue values
// drive each axis, and how a digital axis eases towards its keys (in units per second).
//
// An axis reads the larger (by magnitude) of its digital value and the analogue value the device
// set under the same name. Digital value: +1 while any positive input is held, -1 while any
// negative one is held (0 when both or none). A named device button of the axis's name counts as
// a positive input, so the front end may press "Fire1" directly.
#include <array>
#include <span>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {

struct AxisBinding {
  std::string_view name;
  std::array<KeyCode, 3> positive{};  // KeyCode::None fills unused slots
  std::array<KeyCode, 3> negative{};
  // GetAxis eases the digital value: towards a held direction at `sensitivity`, back to 0 at
  // `gravity`; with `snap` a reversal jumps through 0 at once.
  float sensitivity = 1000.f;
  float gravity = 1000.f;
  bool snap = false;
};

// Every axis, in a fixed order (the order also indexes per-axis state).
std::span<const AxisBinding> AxisTable();
// The axis of that name (exact spelling), or nullptr.
const AxisBinding* FindAxis(std::string_view name);
// Its index in AxisTable(), or -1.
int AxisIndex(std::string_view name);

}  // namespace engine
