/*
 * Moves one fighter on the host and lets the guest's copy follow it. The subclasses choose the
 * fighter, the input source and the position code in OnFirstFrame and their overrides; the base
 * class does the rest in OnFrame. On the host, stored inputs drive Move and a timer sends the
 * position. On the guest, datagrams set targetPosition and each frame closes part of the gap.
 */
#include "lan/FighterMovement_LM.h"

#include <algorithm>

#include "core/BattleSceneSingleton.h"
#include "core/GameController.h"
#include "core/InputReader.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/GuestInputs_LM.h"
#include "lan/InputAnimationController.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

namespace {

// Null without a GameController; OnFrame then finds no fighter and returns.
engine::Object* MainCharacter() { return GameController::i ? GameController::i->MainCharacter.get() : nullptr; }
engine::Object* OpponentCharacter() { return GameController::i ? GameController::i->OpponentCharacter.get() : nullptr; }

}  // namespace

bool FighterMovement_LM::isHost() const { return localData && localData->isHost; }

void FighterMovement_LM::ListenForPositions() {
  if (UDPConnectionManager* udp = udpConnection.get())
    udp->onRawDataReceived.AddListener(*this, [this](const Bytes& data) { GetPosition(data); });
}

void FighterMovement_LM::GetPosition(const Bytes& data) {
  // Both movement components can hear the same datagrams, so one that does not decode under this
  // component's code leaves the target as it was.
  if (std::optional<engine::Vector3> at = DecodePosition(data, code())) targetPosition = *at;
}

void FighterMovement_LM::OnFrame() {
  engine::Object* moved = fighter();
  if (!moved) return;
  const float dt = engine::Time::deltaTime();
  if (isHost()) {
    Move(*moved);
    sendTimer += dt;
    if (sendTimer >= kSendPeriod) {
      // The timer restarts from zero and drops the remainder: with 0.02 s frames it reaches 0.06
      // on the third frame, sends, and counts from 0 again.
      sendTimer = 0;
      if (UDPConnectionManager* udp = udpConnection.get())
        udp->SendRawData(EncodePosition(code(), moved->transform().position()));
    }
    return;
  }
  const engine::Vector3 at = moved->transform().position();
  // Inside the dead zone the copy rests, which avoids creeping after small differences. Outside
  // it, a 0.02 s frame covers 0.02 * 4 = 8% of the gap. The cap of 1 matters for frames longer
  // than 0.25 s, which would otherwise overshoot the target.
  if (engine::Vector3::Distance(at, targetPosition) > kDeadZone)
    moved->transform().SetPosition(at + (targetPosition - at) * std::min(dt * kEaseRate, 1.f));
}

void FighterMovement_LM::Move(engine::Object& moved) {
  if (!inputs_ || disableInputs) return;
  // The press that starts an action does not stop this frame's movement; the flag takes effect
  // from the next call. The s button counts for the host's fighter only.
  if (inputs_->a || inputs_->b || (specialCounts() && inputs_->s)) {
    // Nothing gives the input back: these components predate the battle's action handling.
    disableInputs = true;
    if (InputAnimationController* animations = inputAnimationController.get())
      animations->StartAnimation(*inputs_, moved);
  }
  const engine::Transform& t = moved.transform();
  engine::Vector3 direction = t.right() * inputs_->x + t.forward() * inputs_->y;
  // Too short a vector has no usable direction, so it is left out before normalizing.
  if (direction.magnitude() <= 0.00001f) return;
  // Makes diagonal and partial input as fast as full straight input: a 0.02 s frame moves the
  // fighter 7 * 0.02 = 0.14 units.
  direction = direction.normalized();
  moved.transform().SetPosition(t.position() + direction * (kSpeed * engine::Time::deltaTime()));
}

void HostMovement_LM::OnFirstFrame() {
  if (isHost()) {
    BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
    // SetInputs stores a clone, so the last set received keeps driving the fighter until another
    // event replaces it.
    if (InputReader* reader = registry ? registry->inputReader.get() : nullptr)
      reader->onInputSet.AddListener(*this, [this](InputSet& inputs) { SetHostInputs(inputs); });
    host = MainCharacter();
    return;
  }
  ListenForPositions();
  host = OpponentCharacter();
  // Starts the target at the copy's own place, so it stands still until the first position
  // arrives.
  if (host) targetPosition = host->transform().position();
}

void GuestMovement_LM::OnFirstFrame() {
  if (isHost()) {
    if (GuestInputs_LM* inputs = inputConnection_LM.get())
      inputs->OnGuestInputs.AddListener(*this, [this](std::shared_ptr<InputSet> set) {
        // An empty set is ignored and the previous inputs stay in force.
        if (set) SetGuestInputs(*set);
      });
    guest = OpponentCharacter();
    return;
  }
  ListenForPositions();
  guest = MainCharacter();
}

ENGINE_REFLECT(FighterMovement_LM) {
  Field("localData", &FighterMovement_LM::localData);
  Field("udpConnection", &FighterMovement_LM::udpConnection);
  Field("inputAnimationController", &FighterMovement_LM::inputAnimationController);
  Field("sendInterval", &FighterMovement_LM::sendInterval);
}

ENGINE_REFLECT(HostMovement_LM) { Base<FighterMovement_LM>(); }

ENGINE_REFLECT(GuestMovement_LM) {
  Base<FighterMovement_LM>();
  Field("inputConnection_LM", &GuestMovement_LM::inputConnection_LM);
}

}  // namespace vantor
