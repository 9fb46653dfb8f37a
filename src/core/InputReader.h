#pragma once
// The battle scene's single input source. Every frame it copies the on-screen joystick into the
// shared record (unless the d-pad layout is on, whose arrows write the record themselves); this
// happens even while input is blocked. Once the countdown has cleared `blockInputs` at "GO!", a
// frame also reads the keyboard in keyboard mode (axes "Horizontal" and "Vertical", keys J, K
// and L for a, b and s) and then raises `onInputSet` with the record. The two axes replace the
// stick values only while the keys are in use (and on the frame they come to rest), so the
// on-screen stick and d-pad still work in a scene that reads the keyboard.
//
// The on-screen controls write the record through the operations below (the scene binds them).
// Values from controls are checked: stick values outside -1..1 are clamped and non-finite ones
// are logged and ignored.
#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Joystick.h"

namespace vantor {

class InputReader : public engine::Component {
 public:
  InputSet inputSet;
  engine::Event<InputSet&> onInputSet;
  engine::Ref<engine::ui::Joystick> joystick;
  bool blockInputs = true;
  bool dPad = false;
  bool keyboard = false;

  void ActivateDpad(bool isActive) { dPad = isActive; }
  // With the d-pad on: y (UpDown) or x (LeftRight) := -1, 0 or 1 (other values are clamped).
  void UpDownDpad(int value);
  void LeftRightDpad(int value);
  void SetAButton(bool value) { inputSet.a = value; }
  void SetBButton(bool value) { inputSet.b = value; }
  void SetSButton(bool value) { inputSet.s = value; }
  void SetXpos(float value);
  void SetYpos(float value);

  // One frame of reading (OnFrame runs it).
  void ReadInputs();

  void OnFrame() override { ReadInputs(); }

 private:
  float keyX_ = 0.f, keyY_ = 0.f;  // the keys' axes on the last keyboard frame
};

}  // namespace vantor
