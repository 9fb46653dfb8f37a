#pragma once
// Starts the battle's countdown at the same moment on both phones: 3 s (game time) after the
// battle tasks start, the host takes its own clock as the start time, sends it (StartCounter)
// and starts its countdown; the guest starts its countdown when its estimate of the host's clock
// reaches that time. A reset stops the host's wait, and the guest takes a start time only between
// its Init and its Reset and only within kStartTimeWindow seconds of its host-time estimate, so a
// battle left early never starts the next one's countdown.
#include "lan/LanBattleTask.h"

namespace vantor {

class SyncTimers;

// The link is the content field named `TCPConnection`.
class StartCounter_LM : public LanBattleTask {
 public:
  static constexpr float kPreparation = 3.f;
  static constexpr float kStartTimeWindow = 10.f;

  engine::Ref<SyncTimers> syncTimers;

  void Init() override;
  void Reset() override;

  void StartCounter();
  // Host time of the countdown this battle started at (negative before).
  float startTime() const { return startTime_; }
  int countersPlayed() const { return played_; }

 private:
  engine::Routine Prepare();
  engine::Routine CountDown(float startTime);
  void GetStartCounter(const Bytes& payload);
  float HostTime() const;

  engine::RoutineHandle preparation_;
  engine::RoutineHandle countdown_;
  float startTime_ = -1;
  int played_ = 0;
};

}  // namespace vantor
