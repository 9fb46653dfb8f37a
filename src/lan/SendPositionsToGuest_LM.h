#pragma once
// An older LAN position relay that nothing runs: on the host, while the match record says the
// battle has started (nothing sets that), it turns each fighter's changed position into a
// position record (PlayerType, x, y, z: 16 bytes without a message code). The record is built but
// sent on no channel: without a code it would read as a HostPosition datagram (Host) or the start
// of a room advert (Guest) on the LAN port. ProcessPositionData applies a record on the guest.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "lan/LanCodec.h"
#include "lan/LocalNetworkClasses.h"

namespace vantor {

class LocalMultiplayerData;
class UDPConnectionManager;

class SendPositionsToGuest_LM : public engine::Component {
 public:
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<UDPConnectionManager> udpConnection;  // not used
  engine::Vector3 lastHostPosition;
  engine::Vector3 lastGuestPosition;

  const engine::Vector3& NetHostPlayerPos() const { return netHostPlayerPos_; }
  const engine::Vector3& NetGuestPlayerPos() const { return netGuestPlayerPos_; }

  void OnFrame() override;
  void ProcessPositionData(const Bytes& data);

  static Bytes StructToBytes(const PlayerPosition& position);
  // Exactly one record: a known type and finite coordinates within the arena's bounds.
  static std::optional<PlayerPosition> BytesToPlayerPosition(ByteView data);

  // The records built since the component started (for display and tests).
  int recordsBuilt() const { return recordsBuilt_; }

 private:
  void Record(PlayerType type, engine::Object* fighter, engine::Vector3& last);

  engine::Vector3 netHostPlayerPos_;
  engine::Vector3 netGuestPlayerPos_;
  int recordsBuilt_ = 0;
};

}  // namespace vantor
