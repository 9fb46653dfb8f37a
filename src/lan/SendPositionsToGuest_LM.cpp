/*
 * Converts fighter positions to and from a fixed 16-byte record. During a battle the host's
 * OnFrame builds a record for a fighter that has moved, while ProcessPositionData checks a
 * received one and, on the guest, eases the matching fighter towards it.
 */
#include "lan/SendPositionsToGuest_LM.h"

#include <cmath>

#include "core/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

// A 4-byte player type and three 4-byte floats make the 16 bytes; BytesToPlayerPosition must read
// them in the same order.
Bytes SendPositionsToGuest_LM::StructToBytes(const PlayerPosition& position) {
  return LanWriter()
      .Int(static_cast<int32_t>(position.playerType))
      .Float(position.position.x)
      .Float(position.position.y)
      .Float(position.position.z)
      .Take();
}

std::optional<PlayerPosition> SendPositionsToGuest_LM::BytesToPlayerPosition(ByteView data) {
  if (data.size() != 16) return std::nullopt;
  LanReader r(data);
  std::optional<int32_t> type = r.Int();
  std::optional<float> x = r.Float(), y = r.Float(), z = r.Float();
  if (!type || (*type != 0 && *type != 1) || !x || !y || !z) return std::nullopt;
  // The finite check is needed beside the limit, because a NaN compares false with any limit and
  // would pass.
  for (float v : {*x, *y, *z})
    if (!std::isfinite(v) || std::fabs(v) > lan::kPositionLimit) return std::nullopt;
  return PlayerPosition(static_cast<PlayerType>(*type), {*x, *y, *z});
}

void SendPositionsToGuest_LM::OnFrame() {
  if (!localData || !localData->isHost || !localData->battleStarted || !GameController::i) return;
  Record(PlayerType::Host, GameController::i->MainCharacter.get(), lastHostPosition);
  Record(PlayerType::Guest, GameController::i->OpponentCharacter.get(), lastGuestPosition);
}

void SendPositionsToGuest_LM::Record(PlayerType type, engine::Object* fighter, engine::Vector3& last) {
  if (!fighter) return;
  const engine::Vector3 at = fighter->transform().position();
  // The limit is a squared distance, so moves under 0.00001 are skipped. As last changes only with
  // a record, slow drift adds up: three moves of 0.000004 make 0.000012 and count.
  if ((at - last).sqrMagnitude() < 1e-10f) return;
  StructToBytes(PlayerPosition(type, at));
  ++recordsBuilt_;
  last = at;
}

void SendPositionsToGuest_LM::ProcessPositionData(const Bytes& data) {
  std::optional<PlayerPosition> record = BytesToPlayerPosition(data);
  if (!record) {
    engine::Log::Warning("Position record refused: not 16 bytes of a known player and finite coordinates");
    return;
  }
  engine::Log::Info(std::to_string(record->position.x));
  if (!localData || localData->isHost || !GameController::i) return;
  const bool guest = record->playerType == PlayerType::Guest;
  (guest ? netGuestPlayerPos_ : netHostPlayerPos_) = record->position;
  // The reverse of OnFrame, since on the guest's phone the guest is the main character.
  engine::Object* fighter = guest ? GameController::i->MainCharacter.get() : GameController::i->OpponentCharacter.get();
  if (!fighter) return;
  const engine::Vector3 at = fighter->transform().position();
  // Covers a tenth of the gap per record: from 0 towards 10 the fighter goes to 1, then 1.9, which
  // smooths jumps but trails the received position.
  fighter->transform().SetPosition(at + (record->position - at) * 0.1f);
}

ENGINE_REFLECT(SendPositionsToGuest_LM) {
  Field("localData", &SendPositionsToGuest_LM::localData);
  Field("udpConnection", &SendPositionsToGuest_LM::udpConnection);
}

}  // namespace vantor
