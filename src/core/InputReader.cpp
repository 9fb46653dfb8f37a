#include "core/InputReader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

// Stick values from controls: clamped to -1..1; nothing for a value that is not a number.
bool StickValue(float value, float& out, const char* what) {
  if (!std::isfinite(value)) {
    engine::Log::Warning(std::string("InputReader: ignored a non-finite ") + what + " value");
    return false;
  }
  out = std::clamp(value, -1.f, 1.f);
  return true;
}

}  // namespace

void InputReader::UpDownDpad(int value) {
  if (dPad) inputSet.y = static_cast<float>(std::clamp(value, -1, 1));
}

void InputReader::LeftRightDpad(int value) {
  if (dPad) inputSet.x = static_cast<float>(std::clamp(value, -1, 1));
}

void InputReader::SetXpos(float value) { StickValue(value, inputSet.x, "x"); }
void InputReader::SetYpos(float value) { StickValue(value, inputSet.y, "y"); }

void InputReader::ReadInputs() {
  // Without a joystick (a scene driven by SetXpos / SetYpos only) the record keeps its values.
  if (!dPad && joystick) {
    inputSet.x = joystick->Horizontal();
    inputSet.y = joystick->Vertical();
  }
  if (blockInputs) return;
  if (keyboard) {
    // The keys' axes replace the stick and d-pad values while they read other than 0 (and on the
    // frame they come back to 0), so that the on-screen controls still work in a scene that
    // reads the keyboard.
    const float x = engine::Input::GetAxis("Horizontal");
    const float y = engine::Input::GetAxis("Vertical");
    if (x != 0.f || keyX_ != 0.f) inputSet.x = x;
    if (y != 0.f || keyY_ != 0.f) inputSet.y = y;
    keyX_ = x;
    keyY_ = y;
    inputSet.a = engine::Input::GetKey(engine::KeyCode::J);
    inputSet.b = engine::Input::GetKey(engine::KeyCode::K);
    inputSet.s = engine::Input::GetKey(engine::KeyCode::L);
  }
  onInputSet.Invoke(inputSet);
}

ENGINE_REFLECT(InputReader) {
  Field("joystick", &InputReader::joystick);
  Field("blockInputs", &InputReader::blockInputs);
  Field("dPad", &InputReader::dPad);
  Field("keyboard", &InputReader::keyboard);
  Method("ActivateDpad", &InputReader::ActivateDpad);
  Method("UpDownDpad", &InputReader::UpDownDpad);
  Method("LeftRightDpad", &InputReader::LeftRightDpad);
  Method("SetAButton", &InputReader::SetAButton);
  Method("SetBButton", &InputReader::SetBButton);
  Method("SetSButton", &InputReader::SetSButton);
  Method("SetXpos", &InputReader::SetXpos);
  Method("SetYpos", &InputReader::SetYpos);
}

}  // namespace vantor
