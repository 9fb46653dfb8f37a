/*
 * Init wires one direction by role: on a host the UDP datagrams feed GetGuestInputs, on a guest
 * the battle's input reader feeds SendGuestInputs. OnFrame advances the timer that limits the
 * guest's sends, and Reset drops both listeners, whichever of them was added. Without localData
 * neither direction starts.
 */
#include "lan/GuestInputs_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/InputReader.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void GuestInputs_LM::Init() {
  sendTimer = 0;
  lastSent = {};
  lastSentAt = -1;
  if (!localData) return;
  if (localData->isHost) {
    if (UDPConnectionManager* udp = udpConnection.get())
      datagrams_.Add(udp->onRawDataReceived, *udp, *this, [this](const Bytes& data) { GetGuestInputs(data); });
    return;
  }
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (InputReader* reader = registry ? registry->inputReader.get() : nullptr)
    reader_.Add(reader->onInputSet, *reader, *this, [this](InputSet& inputs) { SendGuestInputs(inputs); });
}

void GuestInputs_LM::Reset() {
  datagrams_.Remove();
  reader_.Remove();
}

void GuestInputs_LM::OnFrame() {
  if (localData && !localData->isHost) sendTimer += engine::Time::deltaTime();
}

void GuestInputs_LM::SendGuestInputs(const InputSet& inputs) {
  // A record raised too early is dropped, not queued. With frames of 0.016 s the timer passes 0.05
  // after the fourth frame (0.064), counted from Init or from the last send.
  if (sendTimer <= sendInterval) return;
  sendTimer = 0;
  UDPConnectionManager* udp = udpConnection.get();
  if (!udp) return;
  lastSent = {inputs.x, inputs.y, inputs.a, inputs.b, inputs.s};
  lastSentAt = engine::Time::realtimeSinceStartup();
  udp->SendRawData(EncodeGuestInputs(lastSent));
}

void GuestInputs_LM::GetGuestInputs(const Bytes& data) {
  // The event carries the endpoint's raw datagrams, so anything that does not decode as guest
  // inputs is ignored here.
  std::optional<GuestInputsMessage> message = DecodeGuestInputs(data);
  if (!message) return;
  auto inputs = std::make_shared<InputSet>();
  inputs->x = message->x;
  inputs->y = message->y;
  inputs->a = message->a;
  inputs->b = message->b;
  inputs->s = message->s;
  OnGuestInputs.Invoke(inputs);
}

ENGINE_REFLECT(GuestInputs_LM) {
  Field("udpConnection", &GuestInputs_LM::udpConnection);
  Field("localData", &GuestInputs_LM::localData);
}

}  // namespace vantor
