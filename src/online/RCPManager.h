#pragma once
// The remote-call hub of character selection and the battle. The latest instance is the hub
// (a new scene's hub replaces the old one). Without a multiplayer service no remote call arrives
// yet; the handlers run when called by name.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class RCPManager : public engine::Component {
 public:
  static engine::InstanceHandle<RCPManager> i;

  // The battle-start flags of the two players (each battle controller sets its own side's).
  bool player1Ready = false;
  bool player2Ready = false;

  // Run on player 1 when player 2 sends "Player2Ready": marks player 2 ready and has the battle
  // controller prepare the battle.
  void Player2Ready();
  // Run on every client when the battle clock runs out: the battle score's time-up handling.
  void TimeOverRPC();

  void OnCreated() override;
};

}  // namespace vantor
