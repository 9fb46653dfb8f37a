#pragma once
// LAN blocking on the host: a block lasts while b is held with the stick centred; otherwise it
// ends (the fighter's "Unblock" trigger) and the guest is told (Unblock), which sets the same
// trigger on its copy.
#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;

class BlockingController : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;

  void Init() override;
  void Reset() override { messages_.Remove(); }
  void OnDestroyed() override { Reset(); }

  void BlockingLogic(engine::Object& fighter, const InputSet& inputs);
  void SendUnblock(int playerId);

 private:
  void GetUnblock(const Bytes& payload);
  BattleListener<const Bytes&> messages_;
};

}  // namespace vantor
