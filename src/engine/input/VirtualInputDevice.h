#pragma once
// The input device that tests script and the desktop front end fills from the keyboard and game
// pads. It records presses and releases in order as they happen; the input system turns them into
// held / pressed-this-frame / released-this-frame once per frame (see InputSystem.h).
//
// A press of something already held and a release of something not held are ignored (key
// repeat, lost events). Main thread only.
#include <bitset>
#include <string_view>
#include <vector>

#include "engine/input/InputAxes.h"
#include "engine/input/KeyCode.h"

namespace engine {

class VirtualInputDevice {
 public:
  VirtualInputDevice();

  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // Press and release (both reach the next frame: pressed there, released on the frame after).
  void TapKey(KeyCode key);
  bool IsKeyHeld(KeyCode key) const;

  // Named buttons are the axes of the axis table ("Fire1", "Start", ...); a held button reads
  // as the positive side of its axis. Unknown names are logged and ignored.
  void PressButton(std::string_view axisName);
  void ReleaseButton(std::string_view axisName);
  bool IsButtonHeld(std::string_view axisName) const;

  // The analogue value of an axis (a stick), -1..1 (clamped), kept until changed. Non-finite
  // values and unknown names are logged and ignored.
  void SetAxis(std::string_view axisName, float value);
  float AxisValue(std::string_view axisName) const;

  // Releases everything held and centres every analogue axis (the window lost focus).
  void ReleaseAll();

  // One recorded change; `index` is a KeyCode for keys, an axis index for buttons.
  struct Change {
    bool isKey;
    int index;
    bool pressed;
  };
  // Changes recorded since the input system last took them.
  std::vector<Change> TakeChanges();
  float AnalogValue(int axisIndex) const { return analog_[static_cast<size_t>(axisIndex)]; }

 private:
  void Record(bool isKey, int index, bool pressed);

  std::bitset<kKeyCodeCount> heldKeys_;
  std::vector<bool> heldButtons_;
  std::vector<float> analog_;
  std::vector<Change> pending_;
};

}  // namespace engine
