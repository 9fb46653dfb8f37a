/*
 * Switches the battle's controls between on-screen stick, d-pad and game pad, and passes stick or
 * pad input to the GameController. Each layout method stores its name under "Joystick", sets the
 * three toggles through SetToggles and shows or hides the matching controls. OnFrame reads that
 * setting again, so the stored text, not a member, decides which input is sent. The flag
 * `applying_` keeps toggle events from starting another layout change while one is under way.
 */
#include "core/JoystickSettings.h"

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/InputReader.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Joystick.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

void Show(const engine::Ref<engine::Object>& object, bool visible) {
  if (object) object->SetActive(visible);
}

}  // namespace

bool JoystickSettings::SetToggles(bool dpadOn, bool joystickOn, bool controllerOn) {
  // The toggles raise their change events, and the scene binds those to the layouts: a layout
  // applied from inside another one's toggle changes is the echo of this call, not a choice.
  if (applying_) return false;
  // Must be set before the first SetIsOn and cleared after the last, since the guard covers events
  // raised inside those calls.
  applying_ = true;
  if (dpadToggle) dpadToggle->SetIsOn(dpadOn);
  if (joystickToggle) joystickToggle->SetIsOn(joystickOn);
  if (controllerToggle) controllerToggle->SetIsOn(controllerOn);
  applying_ = false;
  // The reader takes the stick from the d-pad exactly while the d-pad layout is shown.
  if (auto* registry = BattleSceneSingleton::i.get())
    if (registry->inputReader) registry->inputReader->ActivateDpad(dpadOn);
  return true;
}

void JoystickSettings::JoystickOn() {
  if (applying_) return;
  engine::Settings::SetString("Joystick", "Joystick");
  SetToggles(false, true, false);
  Show(dpad, false);
  Show(buttonA, true);
  Show(buttonB, true);
  Show(joystick, true);
}

void JoystickSettings::DpadOn() {
  if (applying_) return;
  engine::Settings::SetString("Joystick", "Dpad");
  SetToggles(true, false, false);
  Show(dpad, true);
  Show(joystick, false);
  Show(buttonA, true);
  Show(buttonB, true);
}

void JoystickSettings::ControllerOn() {
  if (applying_) return;
  engine::Settings::SetString("Joystick", "Controller");
  SetToggles(false, false, true);
  Show(dpad, false);
  Show(joystick, false);
}

void JoystickSettings::Invert(bool inv) {
  inverted = inv;
  engine::Settings::SetInt("ControllerInverted", inv ? 1 : 0);
}

JoystickSettings::Stick JoystickSettings::QuantiseStick(float horizontal, float vertical) {
  // The bounds are exclusive, so 0.2 itself gives 0. Horizontal 0.5 with vertical -0.3 gives 1 and
  // -1, a diagonal; 0.95 with 0.5 gives 1 and 0.
  auto sign = [](float value, float threshold) { return value > threshold ? 1.f : (value < -threshold ? -1.f : 0.f); };
  Stick out;
  out.vertical = sign(vertical, 0.2f);
  out.horizontal = sign(horizontal, 0.2f);
  // A stick pushed almost all the way sideways counts as sideways only.
  if (horizontal > 0.9f || horizontal < -0.9f) out.vertical = 0.f;
  return out;
}

void JoystickSettings::OnFirstFrame() {
  if (mp::Active().IsSpectator()) return;
  // A missing setting starts the stick layout, which also stores it; an unknown text applies no
  // layout.
  const std::string layout = engine::Settings::GetString("Joystick", "Joystick");
  if (layout == "Joystick")
    JoystickOn();
  else if (layout == "Dpad")
    DpadOn();
  else if (layout == "Controller")
    ControllerOn();
  // Only the toggle is set here; `inverted` itself changes in Invert.
  if (engine::Settings::GetInt("ControllerInverted", 0) == 1 && invertedToggle) invertedToggle->SetIsOn(true);
}

void JoystickSettings::OnFrame() {
  GameController* controller = GameController::i.get();
  if (!controller || !controller->MainCharacter) return;
  auto* registry = BattleSceneSingleton::i.get();
  Counter* counter = registry ? registry->counter.get() : nullptr;
  // While the count is above 0 nothing is sent, and Start cannot switch the layout either; a scene
  // without a counter is not held back.
  if (counter && counter->value > 0.f) return;

  if (engine::Input::GetAxis("Start") == 1.f) ControllerOn();
  // Read after the Start check, so a switch to the game pad counts in this same frame. The d-pad
  // layout, or a missing setting, sends nothing from here.
  const std::string layout = engine::Settings::GetString("Joystick", "Dpad");
  if (layout == "Dpad") return;

  float h = 0.f, v = 0.f;
  if (layout == "Controller") {
    // Attack and jump are sent as states, so letting go sends false; Special is called on each
    // frame its axis reads 1.
    controller->Attacking(engine::Input::GetAxis("Fire1") == 1.f);
    controller->Jumping(engine::Input::GetAxis("Fire2") == 1.f);
    if (engine::Input::GetAxis("Fire3") == 1.f) controller->Special();
    // The first game pad whose stick is off centre, from the second pad on.
    static constexpr const char* kPads[][2] = {
        {"P2Horizontal", "P2Vertical"}, {"P3Horizontal", "P3Vertical"}, {"P4Horizontal", "P4Vertical"}};
    h = engine::Input::GetAxis(kPads[0][0]);
    v = engine::Input::GetAxis(kPads[0][1]);
    // Each axis takes the last pad that reads other than 0, so the two can come from different
    // pads: 0.4 on P2, 0 on P3 and -1 on P4 give -1.
    for (int pad = 1; pad < 3; ++pad) {
      const float ph = engine::Input::GetAxis(kPads[pad][0]);
      const float pv = engine::Input::GetAxis(kPads[pad][1]);
      if (ph != 0.f) h = ph;
      if (pv != 0.f) v = pv;
    }
    if (inverted) v = -v;
  } else if (layout == "Joystick") {
    if (auto* stick = joystick ? joystick->GetComponentInChildren<engine::ui::Joystick>() : nullptr) {
      h = stick->Horizontal();
      v = stick->Vertical();
    }
  }
  // An unknown layout text or a missing stick still sends 0 for both directions.
  Stick stick{};
  if (layout == "Controller" || layout == "Joystick") stick = QuantiseStick(h, v);
  controller->UpDown(stick.vertical);
  controller->RightLeft(stick.horizontal);
}

ENGINE_REFLECT(JoystickSettings) {
  Field("dpadToggle", &JoystickSettings::dpadToggle);
  Field("joystickToggle", &JoystickSettings::joystickToggle);
  Field("controllerToggle", &JoystickSettings::controllerToggle);
  Field("invertedToggle", &JoystickSettings::invertedToggle);
  Field("dpad", &JoystickSettings::dpad);
  Field("joystick", &JoystickSettings::joystick);
  Field("buttonA", &JoystickSettings::buttonA);
  Field("buttonB", &JoystickSettings::buttonB);
  Field("inverted", &JoystickSettings::inverted);
  Method("JoystickOn", &JoystickSettings::JoystickOn);
  Method("DpadOn", &JoystickSettings::DpadOn);
  Method("ControllerOn", &JoystickSettings::ControllerOn);
  Method("Invert", &JoystickSettings::Invert);
}

}  // namespace vantor
