#pragma once
// The battle's control-layout panel: on-screen joystick, d-pad or game pad, and the inverted
// vertical axis of the game pad. The layout is stored under "Joystick" ("Joystick", "Dpad" or
// "Controller") and the inversion under "ControllerInverted" (0 or 1).
//
// Every frame, while the battle controller and its main fighter exist and the countdown is gone
// or shows 0 or less: the game pad's "Start" switches to the game-pad layout; in that layout the
// game pad's buttons drive the main fighter (Fire1 attack, Fire2 block, Fire3 special). The stick
// of the game pad (or the on-screen joystick in the joystick layout) is quantised and handed to
// the battle controller's UpDown / RightLeft.
//
// Applying a layout also switches the input reader's d-pad mode (on exactly for the d-pad), and
// the toggles' own change events, which the scene binds back to the layouts, do not re-enter.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace vantor {

class JoystickSettings : public engine::Component {
 public:
  engine::Ref<engine::ui::Toggle> dpadToggle;
  engine::Ref<engine::ui::Toggle> joystickToggle;
  engine::Ref<engine::ui::Toggle> controllerToggle;
  engine::Ref<engine::ui::Toggle> invertedToggle;
  engine::Ref<engine::Object> dpad;
  engine::Ref<engine::Object> joystick;
  engine::Ref<engine::Object> buttonA;
  engine::Ref<engine::Object> buttonB;
  bool inverted = false;

  void JoystickOn();
  void DpadOn();
  void ControllerOn();
  void Invert(bool inv);

  // The game-pad stick quantised for the battle controller: each axis is ±1 beyond ±0.2, else 0;
  // a horizontal beyond ±0.9 also clears the vertical.
  struct Stick {
    float horizontal = 0.f;
    float vertical = 0.f;
  };
  static Stick QuantiseStick(float horizontal, float vertical);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // False when a layout is already being applied.
  bool SetToggles(bool dpadOn, bool joystickOn, bool controllerOn);
  bool applying_ = false;
};

}  // namespace vantor
