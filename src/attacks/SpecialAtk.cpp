/*
 * Keeps a meter in the fill of a gauge image and takes it through charging, full and draining. The
 * state hook at the end feeds it through the specialAtk handle, ChargeSpecial adds to it or
 * completes it, and the two drain routines empty it in timed steps. The gauge is the only store of
 * the value, so those loops read it back at every step and notice changes made in between.
 */
#include "attacks/SpecialAtk.h"

#include <cmath>

#include "attacks/AuraController.h"
#include "core/AnimatorStatesManager.h"
#include "core/BattleSettings.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/SystemManager.h"
#include "engine/anim/StateMachine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<SpecialAtk> SpecialAtk::specialAtk;

namespace {

void SetNumSpecials(int value) {
  if (GameController::i && GameController::i->animMainChar) GameController::i->animMainChar->SetInteger(FighterParam::kNumSpecials, value);
}

}  // namespace

void SpecialAtk::OnCreated() {
  // ChargeSpecial divides by this: 0 would give an infinite step, and a negative number would
  // lower the gauge.
  if (numberOfSpecial < 1) {
    engine::Log::Warning("SpecialAtk on '" + object().name + "': numberOfSpecial " + std::to_string(numberOfSpecial) +
                         " is not a divisor; 1 is used");
    numberOfSpecial = 1;
  }
}

void SpecialAtk::OnFirstFrame() { specialAtk.Take(this); }

void SpecialAtk::OnDestroyed() {
  specialAtk.Release(this);
}

// Without a gauge this stays 0, so charging never completes and a drain ends without a single
// wait.
float SpecialAtk::fill() const { return chargeImg ? chargeImg->fillAmount() : 0.f; }

void SpecialAtk::SetFill(float value) {
  if (chargeImg) chargeImg->SetFillAmount(value);
}

void SpecialAtk::ChargeSpecial(float val) {
  if (!std::isfinite(val)) {
    engine::Log::Warning("SpecialAtk: a charge that is not a number ignored");
    return;
  }
  if (decharging) return;
  // With numberOfSpecial 2, a charge of 0.05 adds 0.025: 0.89 becomes 0.915, and the next charge
  // falls through. A meter already charged falls through at any fill and goes back to 1.
  if (fill() < kChargedFrom && !charged) {
    SetFill(fill() + val / static_cast<float>(numberOfSpecial));
    return;
  }
  // Read before the flag is set, so further charges on a full meter do not notify the controller
  // again.
  const bool filledNow = !charged;
  charged = true;
  if (letter) letter->color = kChargedColor;
  if (circle) circle->color = kChargedColor;
  SetFill(1.f);
  if (!soundPlayed) {
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
    soundPlayed = true;
  }
  // A full meter makes the special available to the player.
  if (filledNow && GameController::i) GameController::i->SpecialCharged();
}

// Leaves decharging alone: after a reset during a drain, charges are still ignored until
// DechargeSpecial finishes.
void SpecialAtk::ResetCharge() {
  SetFill(0.f);
  if (letter) letter->color = sBlack;
  if (circle) circle->color = sBlack;
  SetNumSpecials(0);
  if (letter) letter->text = "X";
  charged = false;
  soundPlayed = false;
}

engine::Routine SpecialAtk::DechargeSpecial(float time) {
  // The time is a divisor and must be above 0; a negative one would raise the gauge and the loop
  // would have no end.
  if (!std::isfinite(time) || time <= 0.f) {
    engine::Log::Warning("SpecialAtk: a drain time that is not a positive number ignored");
    co_return;
  }
  // Stays set until the routine's last part, so the routine has to run to its end before charges
  // count again.
  decharging = true;
  SetFill(1.f);
  while (fill() > 0.f) {
    // A time of 10 takes off 0.0034 a step, which makes 295 steps and 11.8 seconds.
    SetFill(fill() - kDrainStep / time);
    co_await engine::WaitSeconds(kDrainWait);
  }
  if (GameController::i && GameController::i->MainCharacter)
    if (auto* aura = GameController::i->MainCharacter->GetComponent<AuraController>()) aura->StopAura();
  // Cleared ahead of the survival exit below, so the meter can charge again in either case.
  charged = false;
  soundPlayed = false;
  decharging = false;
  const bool mayaInSurvival = SystemManager::i && SystemManager::i->mode == GameMode::Survival &&
                              BattleSettings::Character() == "Maya";
  if (mayaInSurvival) co_return;
  if (letter) letter->text = "S";
  SetNumSpecials(1);
}

// As decharging is not set, charges still land during this drain: they lift the gauge, or put it
// back to 1 if the meter is charged, and the drain goes on from there.
engine::Routine SpecialAtk::DechargeSpecialLM(float time) {
  if (!std::isfinite(time) || time <= 0.f) {
    engine::Log::Warning("SpecialAtk: a drain time that is not a positive number ignored");
    co_return;
  }
  SetFill(1.f);
  while (fill() > 0.f) {
    SetFill(fill() - kDrainStep / time);
    co_await engine::WaitSeconds(kDrainWait);
  }
}

void SpecialAtk::FinishEnemyAwakening() {
  if (!GameController::i || !GameController::i->OpponentCharacter) return;
  if (auto* hub = GameController::i->OpponentCharacter->GetComponent<AnimatorStatesManager>()) hub->awakening = false;
}

// --- the charging hook ---------------------------------------------------------------------------

void ChargeSpecial::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  if (GameController::OnlineBattle() && !mp::Active().IsMine(machine.object())) return;
  // Each attack state's hook keeps its own memory: a state charges on its first entry only.
  const engine::StateInfo next = machine.GetNextStateInfo(0);
  if (!next.valid()) return;  // entered without a transition
  if (next.name == lastAtk) return;
  lastAtk = next.clipName;
  newAtk = next.clipName;
  // The handle is empty before a meter's first frame and after the registered one is destroyed; an
  // attack then charges nothing.
  if (SpecialAtk::specialAtk) SpecialAtk::specialAtk->ChargeSpecial(kCharge);
}

ENGINE_REFLECT(SpecialAtk) {
  Field("charge", &SpecialAtk::charge);
  Field("newCharge", &SpecialAtk::newCharge);
  Field("lastCharge", &SpecialAtk::lastCharge);
  Field("speed", &SpecialAtk::speed);
  Field("letter", &SpecialAtk::letter);
  Field("circle", &SpecialAtk::circle);
  Field("chargeImg", &SpecialAtk::chargeImg);
  Field("sYellow", &SpecialAtk::sYellow);
  Field("sBlack", &SpecialAtk::sBlack);
  Field("charged", &SpecialAtk::charged);
  Field("soundPlayed", &SpecialAtk::soundPlayed);
  Field("numberOfSpecial", &SpecialAtk::numberOfSpecial);
  Field("decharging", &SpecialAtk::decharging);
  Method("ChargeSpecial", &SpecialAtk::ChargeSpecial);
  Method("ResetCharge", &SpecialAtk::ResetCharge);
  Method("DechargeSpecial", &SpecialAtk::DechargeSpecial);
  Method("DechargeSpecialLM", &SpecialAtk::DechargeSpecialLM);
  Method("FinishEnemyAwakening", &SpecialAtk::FinishEnemyAwakening);
  RemoteMethod("FinishEnemyAwakening", &SpecialAtk::FinishEnemyAwakening);
}

ENGINE_REFLECT(ChargeSpecial) {
  Base<engine::StateHook>();
  Field("lastAtk", &ChargeSpecial::lastAtk);
  Field("newAtk", &ChargeSpecial::newAtk);
}

}  // namespace vantor
