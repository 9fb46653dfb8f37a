#pragma once
// Clock synchronisation over the TCP link: the guest runs 20 four-leg exchanges (T1 to T4) and
// averages its estimates of how far the host's clock (real seconds since the host's app started)
// is ahead of its own; the average is reported to the host (offsetTimer). Each estimate is the
// round-trip form, which cancels the transit times: for the legs T1-T2 and T3-T4 the host's stamp
// is compared with the middle of the guest's send and receipt times.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;

class SyncTimers : public engine::Component {
 public:
  // An exchange with no answer for this long (real time) is sent again, at most kTries times.
  static constexpr float kExchangeTimeout = 2.f;
  static constexpr int kTries = 3;

  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<LocalMultiplayerData> localData;
  float t1_guest = 0;
  float t2_host = 0;
  float t3_guest = 0;
  float t4_host = 0;
  float timeOffset = 0;
  engine::Event<float> onTimeOffsetCalculated;
  // The guest's run gave up: an exchange went unanswered kTries times.
  engine::Event<> onSyncFailed;
  float timerOffsetAvg = 0;
  std::vector<float> offsetSamples;
  int offsetSampleCount = 20;
  int currentSampleIndex = 0;
  bool waitingSampleComplete = false;

  void OnFirstFrame() override;

  void GetAvgTimerOffset();
  float GetHostTime() const;
  void GetTimerOffset();
  void SendTime(NetFastEvent timeType);

  // This phone's clock: real seconds since the app started.
  static float Now();

 private:
  engine::Routine MeasureRoutine();
  void OnMessage(const Bytes& payload);

  engine::RoutineHandle run_;
  float t5_guest_ = 0;  // guest time at the receipt of T4
};

}  // namespace vantor
