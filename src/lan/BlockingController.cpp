#include "lan/BlockingController.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

void BlockingController::Init() {
  if (!localData || localData->isHost) return;
  if (TCPConnection* link = tcpConnection.get())
    messages_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& payload) { GetUnblock(payload); });
}

void BlockingController::BlockingLogic(engine::Object& fighter, const InputSet& inputs) {
  if (inputs.b && inputs.x == 0 && inputs.y == 0) return;
  PlayerController_LM* record = fighter.GetComponent<PlayerController_LM>();
  if (!record) return;
  record->isBlocking = false;
  if (engine::StateMachine* machine = fighter.GetComponent<engine::StateMachine>()) machine->SetTrigger("Unblock");
  SendUnblock(record->playerID);
}

void BlockingController::SendUnblock(int playerId) {
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(EncodePlayerId(NetFastEvent::Unblock, playerId));
}

void BlockingController::GetUnblock(const Bytes& payload) {
  std::optional<int32_t> id = DecodePlayerId(payload, NetFastEvent::Unblock);
  PlayerController_LM* fighter = id ? LanFighterById(*id) : nullptr;
  if (!fighter) return;
  if (engine::StateMachine* machine = fighter->GetComponent<engine::StateMachine>()) machine->SetTrigger("Unblock");
}

ENGINE_REFLECT(BlockingController) {
  Field("tcpConnection", &BlockingController::tcpConnection);
  Field("localData", &BlockingController::localData);
}

}  // namespace vantor
