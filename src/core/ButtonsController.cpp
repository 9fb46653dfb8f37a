/*
 * Colours the shared on-screen buttons and runs timed recoveries on the A or X group.
 * `StartButtonRecovery` picks the group into the `current...` members, darkens it and switches its
 * hit zone off. The `Recovery` routine then counts down on the letter, gives the group its look
 * and hit zone back, and ends the attack through the `GameController`.
 */
#include "core/ButtonsController.h"

#include <cmath>

#include "core/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

const engine::Color kDark{0.f, 0.f, 0.f, 1.f};
const engine::Color kLight{1.f, 1.f, 1.f, 0.5f};
// Half transparent, for `ChangeColor`; a recovery uses the opaque `kDark` instead.
const engine::Color kGreyed{0.f, 0.f, 0.f, 0.5f};

}  // namespace

engine::InstanceHandle<ButtonsController> ButtonsController::i;

void ButtonsController::OnCreated() {
  i.Claim(this);
}

void ButtonsController::OnDestroyed() {
  // An instance that lost the claim is destroyed too, so the handle is told which one is leaving.
  i.Release(this);
}

void ButtonsController::ChangeColor(int color, std::string button) {
  engine::ui::Image* circle = nullptr;
  engine::ui::Text* letter = nullptr;
  if (button == "A") {
    circle = buttonACircle.get();
    letter = buttonALetter.get();
  } else if (button == "B") {
    circle = buttonBCircle.get();
    letter = buttonBLetter.get();
  } else {
    // Other names, "X" included, change nothing here, whereas `StartButtonRecovery` treats every
    // name but "A" as the X group.
    return;
  }
  const engine::Color c = color != 0 ? kGreyed : kLight;
  if (circle) circle->color = c;
  if (letter) letter->color = c;
}

void ButtonsController::StartButtonRecovery(float time, std::string button) {
  // An infinite time would never run out in `Recovery`, and the hit zone would stay off.
  if (!std::isfinite(time)) {
    engine::Log::Warning("StartButtonRecovery: the time is not a number");
    return;
  }
  const bool a = button == "A";
  currentButtonCircle = a ? buttonACircle : buttonXCircle;
  currentButtonLetter = a ? buttonALetter : buttonXLetter;
  currentHitZone = a ? buttonAHitZone : buttonXHitZone;
  currentRadial = a ? buttonARadial : buttonXRadial;
  if (currentButtonCircle) currentButtonCircle->color = kDark;
  if (currentButtonLetter) currentButtonLetter->color = kDark;
  if (currentHitZone) currentHitZone->SetEnabled(false);
  if (currentRadial) currentRadial->ShowRadial(time);
  StartRoutine(Recovery(time));
}

engine::Routine ButtonsController::Recovery(float time) {
  // Copied before the first wait, because a recovery started on the other group overwrites the
  // `current...` members while this one is still counting.
  engine::Ref<engine::ui::Text> letter = currentButtonLetter;
  engine::Ref<engine::ui::Image> circle = currentButtonCircle;
  engine::Ref<engine::ui::Image> hitZone = currentHitZone;
  const std::string former = letter ? letter->text : std::string();
  // Whole numbers are shown, rounded up: 2.5 gives 3, 2, 1 and ends after 3 seconds. A time of 0
  // or less skips the loop and restores the group at once.
  for (float left = time; left > 0.f; left -= 1.f) {
    if (letter) letter->text = std::to_string(static_cast<int>(std::ceil(left)));
    co_await engine::WaitSeconds(1.f);
  }
  if (letter) {
    letter->text = former;
    letter->color = kLight;
  }
  if (hitZone) hitZone->SetEnabled(true);
  if (circle) circle->color = kLight;
  // Looked up only now, since the controller may have gone during the waits.
  if (GameController::i) GameController::i->Attacking(false);
}

// The `current...` members are filled at run time and are not registered.
ENGINE_REFLECT(ButtonsController) {
  Field("buttonACircle", &ButtonsController::buttonACircle);
  Field("buttonALetter", &ButtonsController::buttonALetter);
  Field("buttonAHitZone", &ButtonsController::buttonAHitZone);
  Field("buttonARadial", &ButtonsController::buttonARadial);
  Field("buttonXCircle", &ButtonsController::buttonXCircle);
  Field("buttonXLetter", &ButtonsController::buttonXLetter);
  Field("buttonXHitZone", &ButtonsController::buttonXHitZone);
  Field("buttonXRadial", &ButtonsController::buttonXRadial);
  Field("buttonBCircle", &ButtonsController::buttonBCircle);
  Field("buttonBLetter", &ButtonsController::buttonBLetter);
  Field("buttonAttackA", &ButtonsController::buttonAttackA);
  Field("buttonAttackX", &ButtonsController::buttonAttackX);
}

}  // namespace vantor
