/*
 * Runs one fighter's earth prison and mirrors it on the other phone. Init picks the role once: the
 * host subscribes to the fighter's damage, the guest to three network messages. The host's public
 * steps do the work locally and then send a code with the fighter's id; the guest's handlers
 * filter by that id and call the same local step. The functions ending in 2 hold the part both
 * phones share and send nothing.
 */
#include "lan/EarthPrisonController.h"

#include "core/BattleSceneSingleton.h"
#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AttackComponents_LM.h"
#include "lan/AttacksController_LM.h"
#include "lan/EarthPrison_LM.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

// Also false while playerController is empty, so a false result alone does not prove that this
// phone is the guest.
bool EarthPrisonController::host() const { return playerController && playerController->isHost(); }

void EarthPrisonController::OnFirstFrame() { Invoke("Init", kInitDelay); }

void EarthPrisonController::Init() {
  // Replaces whatever the scene assigned to the field with the record on this same object; without
  // one, no listener is added.
  playerController = GetComponent<PlayerController_LM>();
  PlayerController_LM* record = playerController.get();
  if (!record) return;
  engine::Log::Info("EarthPrisonController " + object().name + " localData " + (record->localData ? "set" : "missing") +
                    " isHost " + (host() ? "True" : "False"));
  if (host()) {
    // The guest does not subscribe to damage. It bursts prisons on the host's message, so the host
    // alone decides when.
    damage_.Add(record->onDamage, *record, *this, [this] { BreakEarthPrison(); });
    return;
  }
  TCPConnection* link = record->tcpConnection.get();
  if (!link) return;
  close_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& d) { GetCloseEarthPrison(d); });
  create_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& d) { GetCreatePrison(d); });
  break_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& d) { GetBreakPrison(d); });
}

// The callbacks capture this component, so they must be taken off the events before it goes away.
void EarthPrisonController::OnDestroyed() {
  close_.Remove();
  create_.Remove();
  break_.Remove();
  damage_.Remove();
}

// The template passed by the animation event is ignored; earthPrisonPrefab is used on both phones,
// which is why the message needs no template name.
void EarthPrisonController::CreateEarthPrisonAttack(engine::TemplateRef) {
  if (!host()) return;
  CreateEarthPrison2();
  SendCreatePrison();
}

void EarthPrisonController::CreateEarthPrison2() {
  if (!earthPrisonPrefab) return;
  engine::Object* prison = engine::Instantiate(earthPrisonPrefab, transform().position(), transform().rotation());
  if (!prison) return;
  // Only the newest prison is remembered, so closing and breaking act on that one.
  currentEarthPrison = prison;
  // The layer follows from the fighter's own and is set before the summon step; EarthPrison_LM
  // reads it to tell which side it may catch.
  prison->layer = AttacksController_LM::GetAtkLayer(object().layer);
  if (SumonInOpponent_LM* summon = prison->GetComponent<SumonInOpponent_LM>()) summon->Sumon();
}

void EarthPrisonController::CloseEarthPrison() {
  if (!host()) return;
  CloseEarthPrison2();
  SendCloseEarthPrison();
}

void EarthPrisonController::CloseEarthPrison2() {
  if (EarthPrison_LM* prison = currentEarthPrison ? currentEarthPrison->GetComponent<EarthPrison_LM>() : nullptr)
    prison->ClosePrison();
}

// Called on the hurt fighter's controller, but acts on the prison held by the opponent's
// controller. If fighter 1 is hurt, GetOpponent(1) leads to the other fighter's
// currentEarthPrison. The message carries 1, the hurt fighter's id, so the guest's controller for
// fighter 1 repeats the same lookup.
void EarthPrisonController::BreakEarthPrison() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  PlayerController_LM* record = playerController.get();
  if (!registry || !record) return;
  engine::Object* opponent = registry->GetOpponent(record->playerID);
  EarthPrisonController* other = opponent ? opponent->GetComponent<EarthPrisonController>() : nullptr;
  if (!other || !other->currentEarthPrison) return;
  if (EarthPrison_LM* prison = other->currentEarthPrison->GetComponent<EarthPrison_LM>()) prison->DestroyPrison();
  // Sent whenever the opponent has a prison, even if it caught nobody: each phone's prison checks
  // its own captured flag. The guest runs this function too, and the host test keeps it from
  // sending the message back.
  if (host()) SendBreakPrison();
}

void EarthPrisonController::Send(NetFastEvent code) {
  PlayerController_LM* record = playerController.get();
  TCPConnection* link = record ? record->tcpConnection.get() : nullptr;
  if (link) link->SendByteMessage(EncodeTypedInt(code, record->playerID));
}

void EarthPrisonController::SendCreatePrison() { Send(NetFastEvent::CreateEarthPrison); }
void EarthPrisonController::SendCloseEarthPrison() { Send(NetFastEvent::CloseEarthPrison); }
void EarthPrisonController::SendBreakPrison() { Send(NetFastEvent::BreakEarthPrison); }

// Each handler sees all the traffic of the connection, so both the code and the id must match. A
// create message with id 2 is dropped by the controller whose playerID is 1 and acted on by the
// one whose playerID is 2.
bool EarthPrisonController::ForMe(const Bytes& data, NetFastEvent code) const {
  if (host() || !playerController) return false;
  std::optional<int32_t> id = DecodeTypedInt(data, code);
  return id && *id == playerController->playerID;
}

void EarthPrisonController::GetCreatePrison(const Bytes& data) {
  if (ForMe(data, NetFastEvent::CreateEarthPrison)) CreateEarthPrison2();
}
void EarthPrisonController::GetCloseEarthPrison(const Bytes& data) {
  if (ForMe(data, NetFastEvent::CloseEarthPrison)) CloseEarthPrison2();
}
void EarthPrisonController::GetBreakPrison(const Bytes& data) {
  if (ForMe(data, NetFastEvent::BreakEarthPrison)) BreakEarthPrison();
}

ENGINE_REFLECT(EarthPrisonController) {
  Field("playerController", &EarthPrisonController::playerController);
  Field("earthPrisonPrefab", &EarthPrisonController::earthPrisonPrefab);
  Method("Init", &EarthPrisonController::Init);
  Method("CreateEarthPrisonAttack", &EarthPrisonController::CreateEarthPrisonAttack);
  Method("CloseEarthPrison", &EarthPrisonController::CloseEarthPrison);
  Method("BreakEarthPrison", &EarthPrisonController::BreakEarthPrison);
}

}  // namespace vantor
