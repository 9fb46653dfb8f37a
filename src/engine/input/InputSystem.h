#pragma once
// The runtime's input state, refreshed at the start of every frame (PollInput) from the virtual
// device's recorded changes:
//   - held: down at the frame's start, or pressed since the last frame;
//   - down: pressed since the last frame; up: released since the last frame;
//   - a press and release between two frames reads as down (and held) on the first frame and as
//     up on the frame after, so a quick tap is never lost.
// Axes: GetAxisRaw is the digital value (or the analogue one when larger); GetAxis eases the
// digital part with the axis's sensitivity and gravity over unscaled frame time (see
// InputAxes.h). An unknown axis name is logged once per name and reads 0.
#include <bitset>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputAxes.h"
#include "engine/input/VirtualInputDevice.h"

namespace engine {

class InputSystem : public System {
 public:
  InputSystem();

  void PollInput() override;

  VirtualInputDevice& device() { return device_; }

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // Any key or button held / pressed this frame.
  bool anyKey() const;
  bool anyKeyDown() const;

  float GetAxis(std::string_view name);
  float GetAxisRaw(std::string_view name);
  bool GetButton(std::string_view name);
  bool GetButtonDown(std::string_view name);
  bool GetButtonUp(std::string_view name);

 private:
  struct Flags {
    bool held = false, down = false, up = false;
  };
  Flags& FlagsOf(const VirtualInputDevice::Change& c);
  const Flags& KeyFlags(KeyCode key) const;
  // Held / down / up of an axis's positive or negative inputs.
  bool AnyHeld(const AxisBinding& axis, int axisIndex, bool positive) const;
  float Digital(const AxisBinding& axis, int axisIndex) const;
  int Lookup(std::string_view name);

  VirtualInputDevice device_;
  std::vector<Flags> keys_;     // by KeyCode
  std::vector<Flags> buttons_;  // by axis index
  std::vector<float> eased_;    // GetAxis's digital part, by axis index
  std::vector<VirtualInputDevice::Change> carried_;  // releases shown on the next frame
  std::set<std::string, std::less<>> warnedNames_;
};

// Static queries on the current runtime's input.
class Input {
 public:
  static bool GetKey(KeyCode key) { return system().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return system().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return system().GetKeyUp(key); }
  static bool anyKey() { return system().anyKey(); }
  static bool anyKeyDown() { return system().anyKeyDown(); }
  static float GetAxis(std::string_view name) { return system().GetAxis(name); }
  static float GetAxisRaw(std::string_view name) { return system().GetAxisRaw(name); }
  static bool GetButton(std::string_view name) { return system().GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return system().GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return system().GetButtonUp(name); }
  // The current runtime's virtual device.
  static VirtualInputDevice& device() { return system().device(); }

 private:
  static InputSystem& system() { return Runtime::Current().GetSystem<InputSystem>(); }
};

}  // namespace engine
