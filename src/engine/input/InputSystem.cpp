/*
 * Turns the device's queued changes into per-frame held, down and up flags, and from them derives
 * named axes and buttons. PollInput runs once per frame before the queries: it clears the edge
 * flags, applies the changes in order, then eases the axes. Keys are indexed by key code; buttons
 * and eased values share the index order of AxisTable(). The queries combine these flags with the
 * device's analogue values.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

InputSystem::InputSystem()
    : keys_(kKeyCodeCount), buttons_(AxisTable().size()), eased_(AxisTable().size(), 0.f) {}

InputSystem::Flags& InputSystem::FlagsOf(const VirtualInputDevice::Change& c) {
  return c.isKey ? keys_[static_cast<size_t>(c.index)] : buttons_[static_cast<size_t>(c.index)];
}

void InputSystem::PollInput() {
  // Down and up last one poll; held persists until a release is applied.
  for (auto& f : keys_) f.down = f.up = false;
  for (auto& f : buttons_) f.down = f.up = false;

  // Changes held back last time go first, ahead of newer ones for the same input.
  std::vector<VirtualInputDevice::Change> changes = std::move(carried_);
  carried_.clear();
  for (auto& c : device_.TakeChanges()) changes.push_back(c);

  // Inputs whose release waits for the next frame: every later change of them waits too, so
  // their order is kept.
  std::bitset<kKeyCodeCount> keyWaits;
  std::vector<bool> buttonWaits(buttons_.size(), false);
  auto waits = [&](const VirtualInputDevice::Change& c) {
    return c.isKey ? keyWaits[static_cast<size_t>(c.index)] : buttonWaits[static_cast<size_t>(c.index)];
  };
  for (const auto& c : changes) {
    // Press, release, press within one frame: the first press applies and the other two are
    // carried. The next poll applies both, so that frame reads both up and down, with the key
    // held.
    if (waits(c)) {
      carried_.push_back(c);
      continue;
    }
    Flags& f = FlagsOf(c);
    if (c.pressed) {
      // A repeated press of a held input gives no second down edge.
      if (!f.held) f.held = f.down = true;
    } else if (f.held) {
      if (f.down) {
        // Pressed since the last frame: it reads as held for this frame, released on the next.
        if (c.isKey) keyWaits[static_cast<size_t>(c.index)] = true;
        else buttonWaits[static_cast<size_t>(c.index)] = true;
        carried_.push_back(c);
      } else {
        f.held = false;
        f.up = true;
      }
    }
  }

  // Ease the digital part of every axis over the real frame time.
  Runtime* runtime = Runtime::CurrentOrNull();
  // Without a runtime the time step is 0, so eased values stay where they are.
  float dt = runtime ? runtime->time().unscaledDeltaTime : 0.f;
  auto table = AxisTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const AxisBinding& axis = table[i];
    // Read after the changes are applied, so a press starts easing in the same frame.
    float target = Digital(axis, static_cast<int>(i));
    float& value = eased_[i];
    if (target != 0.f) {
      // At sensitivity 3 and a 0.02 s frame, reversing from 0.5 to the left gives -0.06 with snap,
      // but 0.44 without.
      if (axis.snap && value != 0.f && Mathf::Sign(value) != Mathf::Sign(target)) value = 0.f;
      value = Mathf::MoveTowards(value, target, axis.sensitivity * dt);
    } else {
      value = Mathf::MoveTowards(value, 0.f, axis.gravity * dt);
    }
  }
}

// Invalid key codes get a shared all-false entry, so queries on them read as not pressed.
const InputSystem::Flags& InputSystem::KeyFlags(KeyCode key) const {
  static const Flags none;
  int i = static_cast<int>(key);
  return IsValidKeyCode(i) ? keys_[static_cast<size_t>(i)] : none;
}

bool InputSystem::GetKey(KeyCode key) const { return KeyFlags(key).held; }
bool InputSystem::GetKeyDown(KeyCode key) const { return KeyFlags(key).down; }
bool InputSystem::GetKeyUp(KeyCode key) const { return KeyFlags(key).up; }

bool InputSystem::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Flags& f) { return f.held; }) ||
         std::any_of(buttons_.begin(), buttons_.end(), [](const Flags& f) { return f.held; });
}

bool InputSystem::anyKeyDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Flags& f) { return f.down; }) ||
         std::any_of(buttons_.begin(), buttons_.end(), [](const Flags& f) { return f.down; });
}

// The device button of the axis's name counts only for the positive side.
bool InputSystem::AnyHeld(const AxisBinding& axis, int axisIndex, bool positive) const {
  if (positive && buttons_[static_cast<size_t>(axisIndex)].held) return true;
  for (KeyCode k : positive ? axis.positive : axis.negative)
    if (k != KeyCode::None && KeyFlags(k).held) return true;
  return false;
}

float InputSystem::Digital(const AxisBinding& axis, int axisIndex) const {
  float value = 0.f;
  if (AnyHeld(axis, axisIndex, true)) value += 1.f;
  if (AnyHeld(axis, axisIndex, false)) value -= 1.f;
  return value;
}

// Returns -1 for an unknown name and logs it only the first time, so a query repeated every frame
// does not flood the log.
int InputSystem::Lookup(std::string_view name) {
  int index = AxisIndex(name);
  if (index < 0 && warnedNames_.find(name) == warnedNames_.end()) {
    warnedNames_.emplace(name);
    Log::Error("Input axis '" + std::string(name) + "' is not set up; it reads 0");
  }
  return index;
}

namespace {
// On equal magnitudes the first argument wins, which is the digital value in both callers.
float Larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

float InputSystem::GetAxis(std::string_view name) {
  int i = Lookup(name);
  if (i < 0) return 0.f;
  return Larger(eased_[static_cast<size_t>(i)], device_.AnalogValue(i));
}

// Uses the uneased digital value, so a key press reads as a full 1 or -1 at once.
float InputSystem::GetAxisRaw(std::string_view name) {
  int i = Lookup(name);
  if (i < 0) return 0.f;
  return Larger(Digital(AxisTable()[static_cast<size_t>(i)], i), device_.AnalogValue(i));
}

bool InputSystem::GetButton(std::string_view name) {
  int i = Lookup(name);
  return i >= 0 && AnyHeld(AxisTable()[static_cast<size_t>(i)], i, true);
}

// An edge on one bound key is enough: with J held, pressing left Ctrl makes "Fire1" read down
// again.
bool InputSystem::GetButtonDown(std::string_view name) {
  int i = Lookup(name);
  if (i < 0) return false;
  if (buttons_[static_cast<size_t>(i)].down) return true;
  for (KeyCode k : AxisTable()[static_cast<size_t>(i)].positive)
    if (k != KeyCode::None && KeyFlags(k).down) return true;
  return false;
}

// Likewise, releasing one bound key reads as up even while another still holds the button.
bool InputSystem::GetButtonUp(std::string_view name) {
  int i = Lookup(name);
  if (i < 0) return false;
  if (buttons_[static_cast<size_t>(i)].up) return true;
  for (KeyCode k : AxisTable()[static_cast<size_t>(i)].positive)
    if (k != KeyCode::None && KeyFlags(k).up) return true;
  return false;
}

}  // namespace engine
