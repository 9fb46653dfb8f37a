#include "engine/input/InputAxes.h"

namespace engine {
namespace {

using K = KeyCode;
constexpr K N = K::None;

// Keyboard: arrows and WASD move; J, K and L (or left Ctrl / Alt / Shift) are the three fire
// buttons: attack, B (block or dodge) and special.
// Game pad: buttons 0, 1, 2 fire, button 7 is Start; sticks reach the P*-axes as analogue values
// (the front end sets "Horizontal"/"Vertical" from the first stick too).
constexpr std::array<AxisBinding, 12> kAxes = {{
    {"Horizontal", {K::RightArrow, K::D, N}, {K::LeftArrow, K::A, N}, 3.f, 3.f, true},
    {"Vertical", {K::UpArrow, K::W, N}, {K::DownArrow, K::S, N}, 3.f, 3.f, true},
    {"Fire1", {K::J, K::LeftControl, K::JoystickButton0}, {N, N, N}},
    {"Fire2", {K::K, K::LeftAlt, K::JoystickButton1}, {N, N, N}},
    {"Fire3", {K::L, K::LeftShift, K::JoystickButton2}, {N, N, N}},
    {"Start", {K::JoystickButton7, N, N}, {N, N, N}},
    {"P2Horizontal", {N, N, N}, {N, N, N}},
    {"P2Vertical", {N, N, N}, {N, N, N}},
    {"P3Horizontal", {N, N, N}, {N, N, N}},
    {"P3Vertical", {N, N, N}, {N, N, N}},
    {"P4Horizontal", {N, N, N}, {N, N, N}},
    {"P4Vertical", {N, N, N}, {N, N, N}},
}};

}  // namespace

std::span<const AxisBinding> AxisTable() { return kAxes; }

int AxisIndex(std::string_view name) {
  for (size_t i = 0; i < kAxes.size(); ++i)
    if (kAxes[i].name == name) return static_cast<int>(i);
  return -1;
}

const AxisBinding* FindAxis(std::string_view name) {
  int i = AxisIndex(name);
  return i < 0 ? nullptr : &kAxes[static_cast<size_t>(i)];
}

}  // namespace engine
