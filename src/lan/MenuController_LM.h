#pragma once
// LAN play again: either play-again button of the battle scene (finish menu, in-battle exit menu),
// or the other phone's PlayAgain, takes this phone back to character selection once and resets
// every battle task; the phone that chose tells the other.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class TCPConnection;
class BattleTasks_LM;

class MenuController_LM : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<BattleTasks_LM> battleTasks_LM;
  bool playAgainClicked = false;

  void Init() override;
  void Reset() override;
  void OnDestroyed() override { Reset(); }

  void PlayAgain();
  // Times this phone went back to selection for another battle.
  int playAgainCount() const { return count_; }

 private:
  void GoBack();
  void OnMessage(const Bytes& payload);

  BattleListener<> finishButton_;
  BattleListener<> exitButton_;
  BattleListener<const Bytes&> messages_;
  int count_ = 0;
};

}  // namespace vantor
