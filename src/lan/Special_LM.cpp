/*
 * Keeps each charge on its fighter and shows the main fighter's on the special button. On the
 * host, ChargeSpecial changes a charge, redraws the button and sends both values. InitAwakening
 * spends the charge, starts the drain and its timed end, and informs the guest, whose OnMessage
 * starts the same routines. The specialIndex decides what the button becomes afterwards, and
 * charged holds the ready look until it is cleared for the next charge. Init has to come first, as
 * it fetches the button's parts and, on the guest, starts listening.
 */
#include "lan/Special_LM.h"

#include <algorithm>

#include "attacks/SpecialAtk.h"
#include "core/BattleSceneSingleton.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/AuraManager.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

namespace {
// Null without a scene registry, so callers check the result before use.
PlayerController_LM* MainFighter() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  return registry ? LanFighter(registry->MainCharacter.get()) : nullptr;
}
bool IsMain(const PlayerController_LM& fighter) {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  return registry && registry->IsMainCharacter(fighter.playerID);
}
}  // namespace

void Special_LM::Init() {
  if (BattleSceneSingleton* registry = BattleSceneSingleton::i.get()) {
    chargeImg = registry->specialButtonFill;
    letter = registry->specialButtonText;
    outline = registry->specialButtonOutline;
  }
  charged = false;
  if (!isHost()) Listen([this](const Bytes& payload) { OnMessage(payload); });
}

// Also ends a waiting FinishAwakening or drain, which would otherwise run on after the battle and
// still change the fighter and the button.
void Special_LM::Reset() {
  LanBattleTask::Reset();
  StopAllRoutines();
}

void Special_LM::ChargeSpecial(float val, int playerIndex) {
  engine::Log::Info("Charging Special: " + std::to_string(val) + " for player " + std::to_string(playerIndex));
  if (!isHost()) return;
  PlayerController_LM* fighter = LanFighterById(playerIndex);
  // A ready charge takes no more: from 0.85 a gain of 0.1 gives 0.95, and the next gain is dropped
  // here.
  if (!fighter || fighter->awake || fighter->playerSpecialCharge >= kReady) return;
  // The clamp keeps the value usable as a fill amount: 0.85 plus 0.3 is stored as 1, not 1.15.
  fighter->playerSpecialCharge = std::clamp(fighter->playerSpecialCharge + val, 0.f, 1.f);
  UpdateSpecialChargeUI();
  SendSpecialCharges();
}

void Special_LM::UpdateSpecialChargeUI() {
  PlayerController_LM* fighter = MainFighter();
  // Once charged is set, later updates stop here, so the ready sound plays once per charge and the
  // fill stays full.
  if (!fighter || fighter->awake || charged) return;
  if (fighter->playerSpecialCharge < kReady) {
    if (chargeImg) chargeImg->SetFillAmount(fighter->playerSpecialCharge);
    return;
  }
  if (letter) letter->color = engine::Color(0, 0, 0, 1);
  if (outline) outline->color = engine::Color(0, 0, 0, 1);
  if (chargeImg) chargeImg->SetFillAmount(1);
  if (readySound) readySound->Play();
  charged = true;
}

void Special_LM::SendSpecialCharges() {
  PlayerController_LM* first = LanFighterById(0);
  PlayerController_LM* second = LanFighterById(1);
  // The message holds both charges in player id order, so with one fighter absent nothing is sent.
  if (!first || !second) return;
  Send(EncodeSpecialCharge({first->playerSpecialCharge, second->playerSpecialCharge}));
}

void Special_LM::InitAwakening(PlayerController_LM& fighter, float time) {
  if (!isHost()) return;
  if (AuraManager* aura = fighter.GetComponent<AuraManager>()) aura->InitAura();
  fighter.awake = true;
  fighter.specialIndex = 2;
  // Must be zero before SendSpecialCharges, which reads the charge from the fighter. In the same
  // way specialIndex is set before SendDrainSpecial, which puts it in its message.
  fighter.playerSpecialCharge = 0;
  // The guest's copy of the charge follows only SpecialCharge messages.
  SendSpecialCharges();
  DrainSpecial(fighter, time);
  SendDrainSpecial(fighter, time);
  // A Ref is passed, not the reference, because the fighter can be destroyed during the wait;
  // FinishAwakening tests it afterwards.
  StartRoutine(FinishAwakening(engine::Ref<PlayerController_LM>(&fighter), time));
}

void Special_LM::DrainSpecial(PlayerController_LM& fighter, float time) {
  if (IsMain(fighter)) StartRoutine(DrainSpecialUI(time));
}

void Special_LM::SendDrainSpecial(PlayerController_LM& fighter, float time) {
  Send(EncodeDrainSpecial({fighter.playerID, time, fighter.specialIndex}));
}

engine::Routine Special_LM::FinishAwakening(engine::Ref<PlayerController_LM> fighter, float time) {
  co_await engine::WaitSeconds(time);
  if (!fighter) co_return;
  // Clearing awake lets ChargeSpecial accept gains again, and clearing charged lets the button
  // show them.
  fighter->awake = false;
  charged = false;
  if (AuraManager* aura = fighter->GetComponent<AuraManager>()) aura->FinishAura();
}

engine::Routine Special_LM::DrainSpecialUI(float duration) {
  float elapsed = 0;
  if (chargeImg) chargeImg->SetFillAmount(1);
  // With a duration of 30, the fill is 0.75 after 7.5 s. A duration of 0 skips the loop, so the
  // division never sees it.
  while (elapsed < duration) {
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
    if (chargeImg) chargeImg->SetFillAmount(std::clamp(1 - elapsed / duration, 0.f, 1.f));
  }
  if (chargeImg) chargeImg->SetFillAmount(0);
  ChangeSpecialButtons();
}

void Special_LM::InitSpecial(PlayerController_LM& fighter) {
  // Any value but 2 makes ChangeSpecialButtons take its final branch, which removes the button, so
  // this is set before that call.
  fighter.specialIndex = 1;
  fighter.playerSpecialCharge = 0;
  if (isHost()) SendSpecialCharges();
  if (!IsMain(fighter)) return;
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (SpecialAtk* meter = registry ? registry->SpecialAtk.get() : nullptr)
    if (meter->chargeImg) meter->chargeImg->SetFillAmount(0);
  ChangeSpecialButtons();
}

void Special_LM::ChangeSpecialButtons() {
  PlayerController_LM* fighter = MainFighter();
  if (fighter && letter) {
    // After the awakening (2) the button stays and is relabelled for the next special. Otherwise
    // the special is used up: the fighter is marked done and the letter's parent, the button
    // itself, is destroyed.
    if (fighter->specialIndex == 2) {
      letter->SetText("S");
    } else {
      letter->SetText("X");
      fighter->specialDone = true;
      if (engine::Transform* button = letter->transform().parent()) runtime().Destroy(&button->object());
    }
  }
  charged = false;
}

void Special_LM::OnMessage(const Bytes& payload) {
  if (std::optional<SpecialChargeMessage> charges = DecodeSpecialCharge(payload)) {
    PlayerController_LM* first = LanFighterById(0);
    PlayerController_LM* second = LanFighterById(1);
    if (!first || !second) return;
    // Both charges are stored before the redraw, because UpdateSpecialChargeUI reads the fighter
    // and not the message.
    first->playerSpecialCharge = charges->charge0;
    second->playerSpecialCharge = charges->charge1;
    engine::Log::Info("Player 0 Special Charge: " + std::to_string(charges->charge0));
    engine::Log::Info("Player 1 Special Charge: " + std::to_string(charges->charge1));
    UpdateSpecialChargeUI();
    return;
  }
  if (std::optional<DrainSpecialMessage> drain = DecodeDrainSpecial(payload)) {
    PlayerController_LM* fighter = LanFighterById(drain->playerId);
    if (!fighter) return;
    if (AuraManager* aura = fighter->GetComponent<AuraManager>()) aura->InitAura();
    // Set before the drain starts, since ChangeSpecialButtons reads it when the drain ends.
    fighter->specialIndex = drain->specialIndex;
    DrainSpecial(*fighter, drain->duration);
    StartRoutine(FinishAwakening(engine::Ref<PlayerController_LM>(fighter), drain->duration));
  }
}

ENGINE_REFLECT(Special_LM) {
  Base<LanBattleTask>();
  Field("readySound", &Special_LM::readySound);
}

}  // namespace vantor
