/*
 * Spreads a fighter's hit points from the host to both phones. On the host, a hit or a reset
 * changes fighter.hp, then UpdateHealthUI shows it and SendHp sends it. On the guest, OnMessage
 * takes the same pair off the wire and writes it into the local fighter. Both ends append to
 * hitPoints_, which Init empties, so the list covers one battle.
 */
#include "lan/DamageController.h"

#include "core/BattleSceneSingleton.h"
#include "core/StatsController.h"
#include "engine/reflect/Reflection.h"
#include "engine/core/Object.h"
#include "lan/AnimationController_LM.h"
#include "lan/HitController.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/PlayerController_LM.h"
#include "lan/Special_LM.h"

namespace vantor {

void DamageController::Init() {
  hitPoints_.clear();
  // The host does not listen, because it is the source of these values.
  if (isGuest()) Listen([this](const Bytes& payload) { OnMessage(payload); });
}

void DamageController::PlayAndSendHitAnimation(engine::Object& victim, engine::Object& attack) {
  PlayerController_LM* record = victim.GetComponent<PlayerController_LM>();
  HitController* hits = hitController.get();
  if (!record || !hits) return;
  if (!record->specialDone)
    if (Special_LM* special = special_LM.get()) special->ChargeSpecial(kHitCharge, record->playerID);
  // Has to come before the two calls below: they pass on record->hp as it stands, which would
  // otherwise be the value from before the hit.
  const NetAnimation reaction = hits->GetHitAnimationName(attack, victim);
  UpdateHealthUI(*record);
  SendHp(*record);
  if (AnimationController_LM* animations = animationController.get()) animations->PlayAndSendAnimation(reaction, &victim, 0.f);
}

void DamageController::UpdateHealthUI(const PlayerController_LM& fighter) {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  StatsController* stats = registry ? registry->statsController.get() : nullptr;
  // The second argument is true for the opponent's bar, that is, when the fighter is not this
  // phone's main character.
  if (stats) stats->SetHealthLM(fighter.hp, !registry->IsMainCharacter(fighter.playerID));
}

void DamageController::ResetHP(PlayerController_LM& fighter) {
  fighter.hp = fighter.maxHp;
  UpdateHealthUI(fighter);
  SendHp(fighter);
}

void DamageController::SendHp(const PlayerController_LM& fighter) {
  if (!isHost()) return;
  hitPoints_.emplace_back(fighter.playerID, fighter.hp);
  Send(EncodePlayerHp({fighter.playerID, fighter.hp}));
}

void DamageController::OnMessage(const Bytes& payload) {
  std::optional<PlayerHpMessage> message = DecodePlayerHp(payload);
  if (!message) return;
  PlayerController_LM* fighter = LanFighterById(message->playerId);
  if (!fighter) return;
  fighter->hp = message->hp;
  hitPoints_.emplace_back(message->playerId, message->hp);
  // Listeners get the id alone, so hp is written first and a listener that looks the fighter up
  // finds the new value.
  onPlayerHPChanged.Invoke(message->playerId);
  UpdateHealthUI(*fighter);
}

ENGINE_REFLECT(DamageController) {
  Base<LanBattleTask>();
  Field("hitController", &DamageController::hitController);
  Field("animationController", &DamageController::animationController);
  Field("special_LM", &DamageController::special_LM);
}

}  // namespace vantor
