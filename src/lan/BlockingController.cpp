/*
 * Ends a fighter's block on the host and repeats the end on the guest. BlockingLogic decides from
 * the inputs and sends the fighter's id; GetUnblock, which only the guest listens with, finds its
 * copy by that id and fires the trigger.
 */
#include "lan/BlockingController.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanBattle.h"
#include "lan/LanMessages.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

void BlockingController::Init() {
  if (isGuest()) Listen([this](const Bytes& payload) { GetUnblock(payload); });
}

void BlockingController::BlockingLogic(engine::Object& fighter, const InputSet& inputs) {
  // The stick is compared with exact zero, so the smallest tilt ends the block even with b held.
  // isBlocking is not tested here: each further call that finds the block over sets the trigger
  // and sends the message again.
  if (inputs.b && inputs.x == 0 && inputs.y == 0) return;
  PlayerController_LM* record = fighter.GetComponent<PlayerController_LM>();
  if (!record) return;
  record->isBlocking = false;
  if (engine::StateMachine* machine = fighter.GetComponent<engine::StateMachine>()) machine->SetTrigger("Unblock");
  SendUnblock(record->playerID);
}

void BlockingController::SendUnblock(int playerId) {
  Send(EncodePlayerId(NetFastEvent::Unblock, playerId));
}

void BlockingController::GetUnblock(const Bytes& payload) {
  std::optional<int32_t> id = DecodePlayerId(payload, NetFastEvent::Unblock);
  // Another kind of payload, or an id with no fighter, is ignored.
  PlayerController_LM* fighter = id ? LanFighterById(*id) : nullptr;
  if (!fighter) return;
  if (engine::StateMachine* machine = fighter->GetComponent<engine::StateMachine>()) machine->SetTrigger("Unblock");
}

ENGINE_REFLECT(BlockingController) { Base<LanBattleTask>(); }

}  // namespace vantor
