/*
 * Turns a press into a short attack through the `GameController` and runs the button's own reload.
 * `reloading` ties the two together: `ReloadButton` sets it, presses are refused while it holds,
 * and the `Countdown` routine clears it after restoring the letter and colours. The routine counts
 * in the member `currentTime`, so `RestoreButton` can cut a reload short from outside.
 */
#include "core/ButtonAttack.h"

#include <cmath>
#include <cstdio>

#include "core/FighterParams.h"
#include "core/GameController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

const engine::Color kDark{0.f, 0.f, 0.f, 1.f};
const engine::Color kLight{1.f, 1.f, 1.f, 0.5f};

// Whole numbers without decimals ("3"), others as short as they go ("2.5").
std::string SecondsText(float seconds) {
  // 3.0 gives "3", while 2.5 goes on to the "%g" form. The bound keeps the cast within the range
  // of long long.
  if (seconds == std::floor(seconds) && std::abs(seconds) < 1e9f) return std::to_string(static_cast<long long>(seconds));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
  return buffer;
}

bool MainFighterStunned() {
  GameController* controller = GameController::i.get();
  engine::Object* main = controller ? controller->MainCharacter.get() : nullptr;
  auto* anim = main ? main->GetComponent<engine::StateMachine>() : nullptr;
  // A missing controller, fighter or state machine counts as not stunned.
  return anim && anim->GetBool(FighterParam::kStunned);
}

}  // namespace

void ButtonAttack::OnFirstFrame() {
  if (currentButtonLetter) currentButtonLetter->text = letter;
}

void ButtonAttack::OnButtonPress() {
  if (MainFighterStunned() || reloading) return;
  if (GameController::i) GameController::i->AttackingButton(attackType);
  // The release is requested by name, so this string must match the one `ReleaseAttack` is
  // registered under below.
  Invoke("ReleaseAttack", 0.1f);
}

void ButtonAttack::ReleaseAttack() {
  if (GameController::i) GameController::i->Attacking(false);
}

void ButtonAttack::ReloadButton() {
  if (reloading) return;
  // An infinite time would never count down and would leave the button locked. The check comes
  // before any change, so a refused reload leaves the button usable.
  if (!std::isfinite(recoveryTime)) {
    engine::Log::Warning("ButtonAttack '" + object().name + "': recoveryTime is not a number");
    return;
  }
  // Set before the routine starts: with a `recoveryTime` of 0 or less, `Countdown` finishes inside
  // the `StartRoutine` call, and a flag set after it would never be cleared.
  reloading = true;
  if (currentButtonCircle) currentButtonCircle->color = kDark;
  if (currentButtonLetter) currentButtonLetter->color = kDark;
  if (currentRadialFX) currentRadialFX->ShowRadial(recoveryTime);
  StartRoutine(Countdown());
}

engine::Routine ButtonAttack::Countdown() {
  currentTime = recoveryTime;
  // Each pass lasts a full second, so 2.5 shows "2.5", "1.5" and "0.5" and the reload takes 3
  // seconds.
  while (currentTime > 0.f) {
    if (currentButtonLetter) currentButtonLetter->text = SecondsText(currentTime);
    currentTime -= 1.f;
    co_await engine::WaitSeconds(1.f);
  }
  if (currentButtonLetter) {
    currentButtonLetter->text = letter;
    currentButtonLetter->color = kLight;
  }
  if (currentButtonCircle) currentButtonCircle->color = kLight;
  reloading = false;
}

void ButtonAttack::RestoreButton() {
  if (!reloading) return;
  // The loop notices the zero only when its current wait ends, so the button becomes usable up to
  // a second later.
  currentTime = 0.f;
  if (currentRadialFX && currentRadialFX->radialImage) currentRadialFX->radialImage->SetFillAmount(1.f);
}

engine::ui::Image* ButtonAttack::RadialImage() const {
  return currentRadialFX ? currentRadialFX->GetComponentInParent<engine::ui::Image>() : nullptr;
}

// Changes only the look. `reloading` stays as it is, and a countdown still running writes `letter`
// back when it ends.
void ButtonAttack::ChangeToA() {
  if (currentButtonLetter) {
    currentButtonLetter->text = "A";
    currentButtonLetter->color = kLight;
  }
  if (currentButtonCircle) currentButtonCircle->color = kLight;
  if (auto* image = RadialImage()) image->SetFillAmount(0.f);
}

// Shows "C" on a dark button with the radial image light and full. The dark look alone does not
// block presses; only `reloading` and a stun do.
void ButtonAttack::ChangeToX() {
  if (currentButtonLetter) {
    currentButtonLetter->text = "C";
    currentButtonLetter->color = kDark;
  }
  if (currentButtonCircle) currentButtonCircle->color = kDark;
  if (auto* image = RadialImage()) {
    image->color = kLight;
    image->SetFillAmount(1.f);
  }
}

ENGINE_REFLECT(ButtonAttack) {
  Field("letter", &ButtonAttack::letter);
  Field("attackType", &ButtonAttack::attackType);
  Field("recoveryTime", &ButtonAttack::recoveryTime);
  Field("currentButtonCircle", &ButtonAttack::currentButtonCircle);
  Field("currentButtonLetter", &ButtonAttack::currentButtonLetter);
  Field("currentHitZone", &ButtonAttack::currentHitZone);
  Field("currentRadialFX", &ButtonAttack::currentRadialFX);
  Method("OnButtonPress", &ButtonAttack::OnButtonPress);
  Method("ReloadButton", &ButtonAttack::ReloadButton);
  Method("RestoreButton", &ButtonAttack::RestoreButton);
  Method("ChangeToA", &ButtonAttack::ChangeToA);
  Method("ChangeToX", &ButtonAttack::ChangeToX);
  Method("ReleaseAttack", &ButtonAttack::ReleaseAttack);
}

}  // namespace vantor
