/*
 * Turns the newest input of both players into fighter movement on the host and reports the
 * resulting positions to the guest. Init subscribes to two input sources, whose callbacks merely
 * store the latest set; OnFrame then applies the stored sets, host first, and sends on a timer. An
 * input set stays in force until another replaces it, so a held stick keeps a fighter walking
 * between events.
 */
#include "lan/MovePlayersInHost_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/InputReader.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/BlockingController.h"
#include "lan/GuestInputs_LM.h"
#include "lan/InputAnimationController.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/PlayerController_LM.h"
#include "lan/ScoreController_LM.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void MovePlayersInHost_LM::Init() {
  if (!localData || !localData->isHost) {
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
  sendTimer = 0;
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!registry) return;
  host = registry->MainCharacter;
  guest = registry->Opponent;
  if (InputReader* reader = registry->inputReader.get()) {
    // hostInputs is a bare pointer to a set handed out by the reader, so the reader is remembered
    // beside it and OnFrame passes the pointer on only while this reference holds.
    hostInputsOwner_ = engine::Ref<engine::Component>(reader);
    reader_.Add(reader->onInputSet, *reader, *this, [this](InputSet& inputs) { hostInputs = &inputs; });
  }
  if (GuestInputs_LM* reader = guestInputsReader.get())
    guestReader_.Add(reader->OnGuestInputs, *reader, *this, [this](std::shared_ptr<InputSet> inputs) { guestInputs = std::move(inputs); });
}

void MovePlayersInHost_LM::Reset() {
  host = {};
  guest = {};
  hostInputs = nullptr;
  hostInputsOwner_ = {};
  guestInputs.reset();
  reader_.Remove();
  guestReader_.Remove();
}

void MovePlayersInHost_LM::OnFrame() {
  if (!host || !guest) return;
  HandlePlayerInput(*host, hostInputsOwner_ ? hostInputs : nullptr);
  // Handling the host's input can run blocking or animation code, so both references are tested
  // again before the guest is dereferenced.
  if (!host || !guest) return;
  HandlePlayerInput(*guest, guestInputs.get());
  sendTimer += engine::Time::deltaTime();
  if (sendTimer >= sendInterval) {
    // The excess is dropped, not carried over: with 0.02 s frames the timer reaches 0.06 on the
    // third frame and a send goes out every 0.06 s.
    sendTimer = 0;
    SendPlayersPositionToGuest();
  }
}

void MovePlayersInHost_LM::HandlePlayerInput(engine::Object& fighter, const InputSet* inputs) {
  PlayerController_LM* record = fighter.GetComponent<PlayerController_LM>();
  if (!inputs || !record) return;
  // Blocking is tested before stuned, so a blocking fighter's input still reaches BlockingLogic,
  // which needs it even when the fighter is marked busy.
  if (record->isBlocking) {
    if (BlockingController* blocking = blockingController.get()) blocking->BlockingLogic(fighter, *inputs);
    return;
  }
  if (record->stuned || (scoreController && scoreController->battleFinish)) return;
  if (inputs->a || inputs->b || inputs->s) {
    if (InputAnimationController* actions = inputAnimationController.get()) actions->StartAnimation(*inputs, fighter);
    return;
  }
  MovePlayerInHost(fighter, *inputs);
}

void MovePlayersInHost_LM::MovePlayerInHost(engine::Object& fighter, const InputSet& inputs) {
  engine::Transform& t = fighter.transform();
  engine::Vector3 v = t.forward() * inputs.y;
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  // Only the forward part is removed; sidesteps and backing away still work at close range.
  if (registry && registry->DistanceBetweenPlayers() < kNoStepDistance && inputs.y > 0) v = engine::Vector3::zero();
  v = v + t.right() * inputs.x;
  // Normalising makes direction alone count: x = 1, y = 1 is no faster than y = 1, and a slight
  // tilt walks at full speed. At speed 7 a 0.02 s frame moves 0.14 units. The threshold avoids
  // dividing by a length near zero.
  v = v.magnitude() > 0.00001f ? v.normalized() : engine::Vector3::zero();
  t.SetPosition(t.position() + v * playerSpeed * engine::Time::deltaTime());
}

void MovePlayersInHost_LM::SendPlayersPositionToGuest() {
  UDPConnectionManager* udp = udpConnection.get();
  if (!udp || !host || !guest) return;
  udp->SendRawData(EncodePlayersPositions({host->transform().position(), guest->transform().position()}));
}

ENGINE_REFLECT(MovePlayersInHost_LM) {
  Field("localData", &MovePlayersInHost_LM::localData);
  Field("guestInputsReader", &MovePlayersInHost_LM::guestInputsReader);
  Field("inputAnimationController", &MovePlayersInHost_LM::inputAnimationController);
  Field("udpConnection", &MovePlayersInHost_LM::udpConnection);
  Field("blockingController", &MovePlayersInHost_LM::blockingController);
  Field("scoreController", &MovePlayersInHost_LM::scoreController);
  Field("playerSpeed", &MovePlayersInHost_LM::playerSpeed);
}

}  // namespace vantor
