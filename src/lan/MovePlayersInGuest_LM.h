#pragma once
// On the guest both LAN fighters follow the positions the host sends every 0.05 s: each frame a
// fighter more than 10 units off its target is put on it, one more than 0.5 off closes the gap by
// clamp(4 x frame time, 0, 1) of the way, and a nearer one stays. The guest never predicts. On the
// host the component switches itself off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class UDPConnectionManager;

class MovePlayersInGuest_LM : public engine::Component, public IBattleTask {
 public:
  static constexpr float kSnapDistance = 10.f;
  static constexpr float kDeadZone = 0.5f;

  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<engine::Object> host;
  engine::Ref<engine::Object> guest;
  engine::Vector3 hostTargetPosition;
  engine::Vector3 guestTargetPosition;

  void Init() override;
  void Reset() override;
  void OnDestroyed() override { Reset(); }
  void OnFrame() override;

  void GetPlayersPosition(const Bytes& data);
  static void MovePlayer(engine::Object& fighter, const engine::Vector3& target, float deltaTime);

 private:
  BattleListener<const Bytes&> datagrams_;
};

}  // namespace vantor
