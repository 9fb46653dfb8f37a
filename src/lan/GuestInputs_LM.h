#pragma once
// Carries the guest player's input to the host: the guest sends its battle input record over UDP
// at most once per 0.05 s of game time (from its countdown's "GO!", when the input reader starts
// raising); the host turns each datagram into a record for its movement task.
#include <memory>

#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"
#include "lan/LanMessages.h"

namespace vantor {

class UDPConnectionManager;
class LocalMultiplayerData;

class GuestInputs_LM : public engine::Component, public IBattleTask {
 public:
  static constexpr float sendInterval = 0.05f;

  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<LocalMultiplayerData> localData;
  engine::Event<std::shared_ptr<InputSet>> OnGuestInputs;
  float sendTimer = 0;
  // The last record sent and when (real seconds since start; negative before the first).
  GuestInputsMessage lastSent;
  float lastSentAt = -1;

  void Init() override;
  void Reset() override;
  void OnDestroyed() override { Reset(); }
  void OnFrame() override;

  void SendGuestInputs(const InputSet& inputs);
  void GetGuestInputs(const Bytes& data);

 private:
  BattleListener<const Bytes&> datagrams_;
  BattleListener<InputSet&> reader_;
};

}  // namespace vantor
