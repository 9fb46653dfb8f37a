/*
 * Keeps the live held state of keys and named buttons, and turns each real transition into an
 * entry in one ordered queue. Every press or release first checks its key or axis name, then
 * compares against the held flag, so the queue alternates press and release for a given input.
 * TakeChanges hands the queue over and empties it, while the held flags and analogue values carry
 * on. Analogue values bypass the queue.
 */
#include "engine/input/VirtualInputDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool CheckKey(KeyCode key, const char* what) {
  if (IsValidKeyCode(static_cast<int>(key))) return true;
  Log::Warning(std::string("input device: ") + what + " of an invalid key code " +
               std::to_string(static_cast<int>(key)) + " ignored");
  return false;
}

int CheckAxis(std::string_view name, const char* what) {
  int index = AxisIndex(name);
  if (index < 0)
    Log::Warning(std::string("input device: ") + what + " of unknown axis '" + std::string(name) +
                 "' ignored");
  return index;
}
}  // namespace

// Both vectors are sized once, one slot per axis table entry, so an index from AxisIndex can be
// used on them without another bounds check.
VirtualInputDevice::VirtualInputDevice()
    : heldButtons_(AxisTable().size(), false), analog_(AxisTable().size(), 0.f) {}

void VirtualInputDevice::Record(bool isKey, int index, bool pressed) {
  pending_.push_back({isKey, index, pressed});
}

void VirtualInputDevice::PressKey(KeyCode key) {
  if (!CheckKey(key, "press")) return;
  auto i = static_cast<size_t>(key);
  if (heldKeys_[i]) return;
  heldKeys_[i] = true;
  Record(true, static_cast<int>(i), true);
}

void VirtualInputDevice::ReleaseKey(KeyCode key) {
  if (!CheckKey(key, "release")) return;
  auto i = static_cast<size_t>(key);
  if (!heldKeys_[i]) return;
  heldKeys_[i] = false;
  Record(true, static_cast<int>(i), false);
}

// If the key is already held, the press is ignored and only the release is recorded, which ends
// the earlier hold.
void VirtualInputDevice::TapKey(KeyCode key) {
  PressKey(key);
  ReleaseKey(key);
}

bool VirtualInputDevice::IsKeyHeld(KeyCode key) const {
  return IsValidKeyCode(static_cast<int>(key)) && heldKeys_[static_cast<size_t>(key)];
}

void VirtualInputDevice::PressButton(std::string_view axisName) {
  int index = CheckAxis(axisName, "press");
  if (index < 0 || heldButtons_[static_cast<size_t>(index)]) return;
  heldButtons_[static_cast<size_t>(index)] = true;
  Record(false, index, true);
}

void VirtualInputDevice::ReleaseButton(std::string_view axisName) {
  int index = CheckAxis(axisName, "release");
  if (index < 0 || !heldButtons_[static_cast<size_t>(index)]) return;
  heldButtons_[static_cast<size_t>(index)] = false;
  Record(false, index, false);
}

bool VirtualInputDevice::IsButtonHeld(std::string_view axisName) const {
  int index = AxisIndex(axisName);
  return index >= 0 && heldButtons_[static_cast<size_t>(index)];
}

void VirtualInputDevice::SetAxis(std::string_view axisName, float value) {
  int index = CheckAxis(axisName, "value");
  if (index < 0) return;
  // Tested before the clamp because std::clamp passes NaN through and would turn an infinity into
  // a full deflection. A finite 1.5 is stored as 1.
  if (!std::isfinite(value)) {
    Log::Warning("input device: non-finite value for axis '" + std::string(axisName) + "' ignored");
    return;
  }
  analog_[static_cast<size_t>(index)] = std::clamp(value, -1.f, 1.f);
}

float VirtualInputDevice::AxisValue(std::string_view axisName) const {
  int index = AxisIndex(axisName);
  return index < 0 ? 0.f : analog_[static_cast<size_t>(index)];
}

// Releases go through the queue like ordinary ones, so whoever takes the changes sees them. Keys
// start at 1 because None is never held; buttons are recorded directly since their index is
// already known.
void VirtualInputDevice::ReleaseAll() {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (heldKeys_[static_cast<size_t>(i)]) ReleaseKey(static_cast<KeyCode>(i));
  for (size_t i = 0; i < heldButtons_.size(); ++i)
    if (heldButtons_[i]) {
      heldButtons_[i] = false;
      Record(false, static_cast<int>(i), false);
    }
  std::fill(analog_.begin(), analog_.end(), 0.f);
}

// Swapping leaves the queue empty, so each change is delivered once and a second call straight
// after returns nothing.
std::vector<VirtualInputDevice::Change> VirtualInputDevice::TakeChanges() {
  std::vector<Change> out;
  out.swap(pending_);
  return out;
}

}  // namespace engine
