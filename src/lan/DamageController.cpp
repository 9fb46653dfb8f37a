#include "lan/DamageController.h"

#include "core/BattleSceneSingleton.h"
#include "core/StatsController.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

void DamageController::Init() {
  if (!localData || localData->isHost) return;
  if (TCPConnection* link = tcpConnection.get())
    messages_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& payload) { OnMessage(payload); });
}

void DamageController::UpdateHealthUI(const PlayerController_LM& fighter) {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  StatsController* stats = registry ? registry->statsController.get() : nullptr;
  if (stats) stats->SetHealthLM(fighter.hp, !registry->IsMainCharacter(fighter.playerID));
}

void DamageController::ResetHP(PlayerController_LM& fighter) {
  fighter.hp = fighter.maxHp;
  UpdateHealthUI(fighter);
  SendHp(fighter);
}

void DamageController::SendHp(const PlayerController_LM& fighter) {
  if (TCPConnection* link = tcpConnection.get(); link && localData && localData->isHost)
    link->SendByteMessage(EncodePlayerHp({fighter.playerID, fighter.hp}));
}

void DamageController::OnMessage(const Bytes& payload) {
  std::optional<PlayerHpMessage> message = DecodePlayerHp(payload);
  if (!message) return;
  PlayerController_LM* fighter = LanFighterById(message->playerId);
  if (!fighter) return;
  fighter->hp = message->hp;
  onPlayerHPChanged.Invoke(message->playerId);
  UpdateHealthUI(*fighter);
}

ENGINE_REFLECT(DamageController) {
  Field("tcpConnection", &DamageController::tcpConnection);
  Field("localData", &DamageController::localData);
}

}  // namespace vantor
