#pragma once
// LAN hit points: the host puts a fighter back to full hit points after a respawn and tells the
// guest (PlayerHp); the guest writes what it is told into its copy and its health display.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;
class PlayerController_LM;

class DamageController : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;
  engine::Event<int> onPlayerHPChanged;

  void Init() override;
  void Reset() override { messages_.Remove(); }
  void OnDestroyed() override { Reset(); }

  void ResetHP(PlayerController_LM& fighter);
  void SendHp(const PlayerController_LM& fighter);
  // The health display of this phone: its own fighter's bar or the opponent's.
  static void UpdateHealthUI(const PlayerController_LM& fighter);

 private:
  void OnMessage(const Bytes& payload);
  BattleListener<const Bytes&> messages_;
};

}  // namespace vantor
