#pragma once
// LAN points and the end of a battle. The host alone counts: each fall gives the other fighter a
// point; the host sends both totals (Score) and both phones show them, own fighter first. More
// than 2 points ends the battle; the host's clock running out plays "Time's Up!" on both phones
// (TimeOut) and ends it 4 s later. The end: 1 s, the stage music off, then "Draw!" with the far
// camera or "Winner!" with the winner's victory animation, the victory music and the camera on
// the winner; 3 s later the finish menu. A time-out after the battle is decided is ignored.
#include "lan/LanBattleTask.h"
#include "lan/NetEnums.h"

namespace vantor {

class AnimationController_LM;
class Score;

class ScoreController_LM : public LanBattleTask {
 public:
  static constexpr int kWinningPoints = 3;

  engine::Ref<AnimationController_LM> animationController;
  bool battleFinish = false;

  void Init() override;
  void Reset() override;

  void UpdateScore();
  void SendScore(int player0Score, int player1Score);
  void UpdateScoreUI(int player0Score, int player1Score);
  void EndBattle();
  void PlayAndSendTimeOut();
  bool isDraw() const;
  NetAnimation GetVictoryAnimation(int playerID) const;

  // Whether this battle ended by the clock (the time-out sequence ran).
  bool timedOut() const { return timedOut_; }
  // The winner's player id once the end sequence has decided (-1: draw or not decided yet).
  int winner() const { return winner_; }
  bool ended() const { return ended_; }

 private:
  void OnMessage(const Bytes& payload);
  engine::Routine EndSequence();
  engine::Routine TimeOutSequence();
  void StartEnd();

  BattleListener<> timeOut_;
  bool timedOut_ = false;
  bool ended_ = false;
  bool endStarted_ = false;
  int winner_ = -1;
};

}  // namespace vantor
