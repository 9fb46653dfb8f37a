/*
 * Removes LAN attacks on both phones, matching the two copies by the id in AtkDescription. The
 * host enters through DestroyAndSendDestroyMsg, which sends the id and then destroys its own copy.
 * The guest enters through OnDestroyAtkReceived, which searches the shared attackList for that id.
 * Both paths end in DestroyAttack, which keeps the list and the scene in step.
 */
#include "lan/DestroyAtkController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "lan/AtkDescription.h"
#include "lan/AttacksController_LM.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

bool DestroyAtkController::isHost() const { return atkController && atkController->isHost(); }

void DestroyAtkController::OnFirstFrame() {
  TCPConnection* link = atkController ? atkController->tcpConnection.get() : nullptr;
  if (link) link->onMessageReceived.AddListener(*this, [this](const Bytes& payload) { OnDestroyAtkReceived(payload); });
}

void DestroyAtkController::DestroyAndSendDestroyMsg(engine::Object& attack, bool byTime) {
  engine::Log::Info("[Host] Request to destroy attack: " + attack.name + ", byTime: " + (byTime ? "True" : "False"));
  const AtkDescription* description = attack.GetComponent<AtkDescription>();
  // An indestructible attack survives a call with byTime false and goes with byTime true. An
  // attack without a description counts as destructible and is reported with id 0.
  if (!isHost() || (description && description->indestructible && !byTime)) return;
  SendDestroyAttackMessage(description ? description->id : 0);
  DestroyAttack(attack);
}

void DestroyAtkController::SendDestroyAttackMessage(int attackID) {
  if (TCPConnection* link = atkController ? atkController->tcpConnection.get() : nullptr)
    link->SendByteMessage(EncodeTypedInt(NetFastEvent::DestroyAtk, attackID));
}

void DestroyAtkController::DestroyAttack(engine::Object& attack) {
  const AtkDescription* description = attack.GetComponent<AtkDescription>();
  engine::Log::Info("Destroy Atk" + std::to_string(description ? description->id : 0));
  // Takes the attack off the list before it is destroyed and clears out entries whose object is
  // already gone. An attack that was not listed is still destroyed below.
  if (AttacksController_LM* attacks = atkController.get())
    std::erase_if(attacks->attackList,
                  [&attack](const engine::Ref<engine::Object>& e) { return !e || e.get() == &attack; });
  runtime().Destroy(&attack);
}

void DestroyAtkController::OnDestroyAtkReceived(const Bytes& message) {
  AttacksController_LM* attacks = atkController.get();
  if (!attacks || isHost()) return;
  std::optional<int32_t> id = DecodeTypedInt(message, NetFastEvent::DestroyAtk);
  if (!id) return;
  for (const engine::Ref<engine::Object>& entry : attacks->attackList) {
    engine::Object* attack = entry.get();
    // An attack already waiting to be destroyed is passed over, so a message is not spent on it.
    if (!attack || attack->destroyPending()) continue;
    const AtkDescription* description = attack->GetComponent<AtkDescription>();
    if (description && description->id == *id) {
      ++removed_;
      DestroyAttack(*attack);
      // Leaving at once is required: DestroyAttack has just erased from the list this loop walks,
      // so its iterators are no longer valid.
      return;
    }
  }
}

ENGINE_REFLECT(DestroyAtkController) { Field("atkController", &DestroyAtkController::atkController); }

}  // namespace vantor
