#pragma once
// The remote-call hub of character selection and the battle: its object carries the scene's
// network view that the ready hand-shake travels on. The latest instance is the hub (a new
// scene's hub replaces the old one).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class RCPManager : public engine::Component {
 public:
  static engine::InstanceHandle<RCPManager> i;

  // The battle-start flags of the two players (each battle controller sets its own side's).
  bool player1Ready = false;
  bool player2Ready = false;

  // Player 1's ready call, run at player 2: remembers the opponent's name and account id and
  // marks the host ready on the selection screen, which goes to battle once both are ready.
  void SetHostReady(const std::string& OpUsername, const std::string& OpUserID);
  // Player 2's ready call, run at the others: every receiver remembers the opponent; only
  // player 1 marks the guest ready.
  void SetGuestReady(const std::string& OpUsername, const std::string& OpUserID);
  // Run on player 1 when player 2 sends "Player2Ready": marks player 2 ready and has the battle
  // controller prepare the battle.
  void Player2Ready();
  // Run on every client when the battle clock runs out: the battle score's time-up handling, and
  // kEndReportSeconds later the log line "online: end, points H-G, host at X,Y,Z, guest at X,Y,Z".
  void TimeOverRPC();
  engine::Routine ReportEnd();
  static constexpr float kEndReportSeconds = 1.5f;

  void OnCreated() override;
};

}  // namespace vantor
