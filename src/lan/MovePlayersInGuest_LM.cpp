/*
 * Eases the guest phone's copies of both fighters toward the latest positions decoded from the UDP
 * link. Init picks the fighters and subscribes, GetPlayersPosition overwrites the two targets when
 * a positions message arrives, and OnFrame moves the objects, so drawing does not depend on the
 * rate of the network. Reset drops the subscription and the fighters, after which OnFrame does
 * nothing until Init has run again.
 */
#include "lan/MovePlayersInGuest_LM.h"

#include <algorithm>

#include "core/BattleSceneSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void MovePlayersInGuest_LM::Init() {
  if (!localData || localData->isHost) {
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!registry) return;
  // The roles cross over here: on the guest's phone the main character is the guest, so the
  // opponent is the host.
  host = registry->Opponent;
  guest = registry->MainCharacter;
  // Targets start at the fighters' present places, so neither moves before the first message.
  if (host) hostTargetPosition = host->transform().position();
  if (guest) guestTargetPosition = guest->transform().position();
  if (UDPConnectionManager* udp = udpConnection.get())
    datagrams_.Add(udp->onRawDataReceived, *udp, *this, [this](const Bytes& data) { GetPlayersPosition(data); });
}

void MovePlayersInGuest_LM::Reset() {
  datagrams_.Remove();
  host = {};
  guest = {};
}

void MovePlayersInGuest_LM::GetPlayersPosition(const Bytes& data) {
  std::optional<PlayersPositionsMessage> message = DecodePlayersPositions(data);
  if (!message) return;
  hostTargetPosition = message->host;
  guestTargetPosition = message->guest;
}

void MovePlayersInGuest_LM::OnFrame() {
  if (!BattleSceneSingleton::i || !host || !guest) return;
  const float dt = engine::Time::deltaTime();
  MovePlayer(*host, hostTargetPosition, dt);
  MovePlayer(*guest, guestTargetPosition, dt);
}

void MovePlayersInGuest_LM::MovePlayer(engine::Object& fighter, const engine::Vector3& target, float deltaTime) {
  engine::Transform& t = fighter.transform();
  const engine::Vector3 at = t.position();
  const float d = engine::Vector3::Distance(at, target);
  // With a gap of 2 units and a 0.02 s frame the factor is 0.08 and the step 0.16; the clamp stops
  // frames over 0.25 s from overshooting.
  if (d > kSnapDistance) t.SetPosition(target);
  else if (d > kDeadZone) t.SetPosition(at + (target - at) * std::clamp(4.f * deltaTime, 0.f, 1.f));
}

ENGINE_REFLECT(MovePlayersInGuest_LM) {
  Field("localData", &MovePlayersInGuest_LM::localData);
  Field("udpConnection", &MovePlayersInGuest_LM::udpConnection);
}

}  // namespace vantor
