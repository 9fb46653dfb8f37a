/*
 * Estimates how far the host's clock is ahead by exchanging time stamps over TCP. On the guest,
 * MeasureRoutine sends T1 and waits frame by frame while OnMessage handles the other legs, stores
 * a sample and clears waitingSampleComplete, the flag that wakes the routine. After the last
 * sample the mean goes to timerOffsetAvg, which GetHostTime adds to the guest's clock. OnMessage
 * ignores everything until localData is set, because each side's part depends on its role.
 */
#include "lan/SyncTimers.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LanNotice.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

float SyncTimers::Now() { return engine::Time::realtimeSinceStartup(); }

void SyncTimers::OnFirstFrame() {
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& p) { OnMessage(p); });
}

void SyncTimers::GetAvgTimerOffset() {
  const bool host = localData && localData->isHost;
  engine::Log::Info(std::string("[SYNC] Starting timer offset calculation... ") + (host ? "True" : "False"));
  if (host) return;
  // One run at a time: a new request starts afresh.
  StopRoutine(run_);
  run_ = StartRoutine(MeasureRoutine());
}

engine::Routine SyncTimers::MeasureRoutine() {
  currentSampleIndex = 0;
  offsetSamples.clear();
  while (currentSampleIndex < offsetSampleCount) {
    int tries = 0;
    // Raised before T1 goes out, because OnMessage drops T2 and T4 while it is false.
    waitingSampleComplete = true;
    while (waitingSampleComplete) {
      // With 3 tries of 2 s each, T1 goes out at about 0, 2 and 4 s and the run gives up at about
      // 6 s. The count starts again for each sample.
      if (tries == kTries) {
        waitingSampleComplete = false;
        engine::Log::Error("[SYNC] No answer from the host; clock synchronisation stopped");
        LanNotice("Could not synchronise with the host");
        onSyncFailed.Invoke();
        co_return;
      }
      ++tries;
      t1_guest = Now();
      SendTime(NetFastEvent::T1);
      float waited = 0;
      while (waitingSampleComplete && waited < kExchangeTimeout) {
        co_await engine::NextFrame();
        // Unscaled time keeps the time-out running while the game is paused.
        waited += engine::Time::unscaledDeltaTime();
      }
    }
  }
  double sum = 0;
  for (float sample : offsetSamples) sum += sample;
  // A sample count of 0 leaves the list empty; the average is then 0 and nothing is divided by
  // zero.
  timerOffsetAvg = offsetSamples.empty() ? 0.f : static_cast<float>(sum / offsetSamples.size());
  onTimeOffsetCalculated.Invoke(timerOffsetAvg);
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(EncodeTime(NetFastEvent::offsetTimer, timerOffsetAvg));
}

void SyncTimers::OnMessage(const Bytes& payload) {
  std::optional<int32_t> code = ReadCode(payload);
  if (!code || !localData) return;
  const bool host = localData->isHost;
  const auto event = static_cast<NetFastEvent>(*code & 0xff);
  // The cast above keeps just the low byte, so the range test uses the full code: a larger number
  // sharing that byte is turned away.
  if (*code < static_cast<int32_t>(NetFastEvent::T1) || *code > static_cast<int32_t>(NetFastEvent::offsetTimer)) return;
  std::optional<float> value = DecodeTime(payload, event);
  if (!value) return;
  // Each leg is acted on only by the side it is meant for.
  switch (event) {
    case NetFastEvent::T1:
      if (!host) return;
      t1_guest = *value;
      t2_host = Now();
      SendTime(NetFastEvent::T2);
      return;
    case NetFastEvent::T2:
      // Answers arriving after the run gave up or the sample was completed are dropped.
      if (host || !waitingSampleComplete) return;
      t2_host = *value;
      t3_guest = Now();
      SendTime(NetFastEvent::T3);
      return;
    case NetFastEvent::T3:
      if (!host) return;
      t3_guest = *value;
      t4_host = Now();
      SendTime(NetFastEvent::T4);
      return;
    case NetFastEvent::T4: {
      if (host || !waitingSampleComplete) return;
      t4_host = *value;
      t5_guest_ = Now();
      // Example: T1 leaves at guest time 10.0, the host stamps 50.1 and T2 arrives at 10.2, so the
      // first estimate is 50.1 - 10.1 = 40. T3 at 10.2, host stamp 50.3 and receipt at 10.4 give
      // 40 again, and the sample is their mean.
      const double first = double(t2_host) - (double(t1_guest) + double(t3_guest)) * 0.5;
      const double second = double(t4_host) - (double(t3_guest) + double(t5_guest_)) * 0.5;
      timeOffset = static_cast<float>((first + second) * 0.5);
      offsetSamples.push_back(timeOffset);
      ++currentSampleIndex;
      engine::Log::Info("[SYNC] Offset sample " + std::to_string(currentSampleIndex) + ": " + std::to_string(timeOffset));
      waitingSampleComplete = false;
      return;
    }
    case NetFastEvent::offsetTimer:
      if (!host) return;
      // Kept on the host for its listeners; GetHostTime does not add it there.
      timerOffsetAvg = *value;
      onTimeOffsetCalculated.Invoke(timerOffsetAvg);
      return;
    default:
      return;
  }
}

float SyncTimers::GetHostTime() const {
  if (localData && localData->isHost) return Now();
  // With an average of 40, guest time 12 reads as host time 52. Before a run has finished the
  // offset is 0, and this is the guest's own clock.
  return Now() + timerOffsetAvg;
}

void SyncTimers::GetTimerOffset() {
  t1_guest = Now();
  SendTime(NetFastEvent::T1);
}

// The stamp is read as the message is built, so it carries the sender's clock at the moment of
// sending.
void SyncTimers::SendTime(NetFastEvent timeType) {
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(EncodeTime(timeType, Now()));
}

ENGINE_REFLECT(SyncTimers) {
  Field("TCPConnection", &SyncTimers::tcpConnection);
  Field("localData", &SyncTimers::localData);
  Field("offsetSampleCount", &SyncTimers::offsetSampleCount);
  Method("GetAvgTimerOffset", &SyncTimers::GetAvgTimerOffset);
  Method("GetTimerOffset", &SyncTimers::GetTimerOffset);
}

}  // namespace vantor
