/*
 * The host sends two timed pulses from PulseRoutine, and OnMessage on the guest stores the first
 * and evaluates the second. MeasureRoutine is a separate path that averages recent samples and
 * reports them to the host, where OnMessage stores the report. Both paths write currentLag and
 * avgLag and raise onLagDataUpdated, so the meaning of the two values depends on which path ran.
 */
#include "lan/LagController.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"

namespace vantor {

bool LagController::isHost() const { return localData && localData->isHost; }

void LagController::OnFirstFrame() {
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& p) { OnMessage(p); });
  if (isHost()) Test();
}

void LagController::Test() {
  if (!isHost()) return;
  // Ends a run still waiting for its second pulse; that pulse would otherwise close the interval
  // of the new run too early.
  StopRoutine(pulses_);
  pulses_ = StartRoutine(PulseRoutine());
}

engine::Routine LagController::PulseRoutine() {
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(EncodeTime(NetFastEvent::LagPulse, SyncTimers::Now()));
  co_await engine::WaitRealSeconds(1.f);
  // The link is looked up again because it may have gone during the one-second wait.
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(EncodeTime(NetFastEvent::SecondLagPulse, SyncTimers::Now()));
}

void LagController::OnMessage(const Bytes& payload) {
  if (isHost()) {
    if (std::optional<LagDataMessage> lag = DecodeLagData(payload)) {
      currentLag = lag->current;
      avgLag = lag->average;
      onLagDataUpdated.Invoke(currentLag, avgLag);
    }
    return;
  }
  if (std::optional<float> first = DecodeTime(payload, NetFastEvent::LagPulse)) {
    hostTimeWhenFirstPulse = *first;
    guestTimeWhenFirstPulse = SyncTimers::Now();
    receivedFirstPulse = true;
    return;
  }
  std::optional<float> second = DecodeTime(payload, NetFastEvent::SecondLagPulse);
  // A second pulse without a stored first has no interval to close and is dropped.
  if (!second || !receivedFirstPulse) return;
  hostTimeWhenSecondPulse = *second;
  // Each interval is taken on one clock, so the offset between the phones cancels out. Host times
  // 10.00 and 11.00 with guest arrivals at 52.30 and 53.35 give 1.00 and 1.05: the 0.05 is the
  // change in delay between the pulses, not the delay itself.
  currentLag = hostTimeWhenSecondPulse - hostTimeWhenFirstPulse;
  avgLag = SyncTimers::Now() - guestTimeWhenFirstPulse;
  onLagDataUpdated.Invoke(currentLag, avgLag);
  receivedFirstPulse = false;
}

void LagController::MeasureLag() { StartRoutine(MeasureRoutine()); }

engine::Routine LagController::MeasureRoutine() {
  lagTimer = 0;
  while (!secondLagPulse) {
    lagTimer += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  currentLag = lagTimer;
  // The newest sample goes to the end and the oldest are dropped from the front. A lagSamplesCount
  // of 0 or less empties the list, and the average is then 0.
  lagSamples.push_back(currentLag);
  while (lagSamples.size() > static_cast<size_t>(std::max(lagSamplesCount, 0))) lagSamples.erase(lagSamples.begin());
  double sum = 0;
  for (float sample : lagSamples) sum += sample;
  avgLag = lagSamples.empty() ? 0.f : static_cast<float>(sum / lagSamples.size());
  // Shortened after averaging, so the stored samples keep their full precision.
  currentLag = TwoDecimals(currentLag);
  avgLag = TwoDecimals(avgLag);
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(EncodeLagData({currentLag, avgLag}));
  onLagDataUpdated.Invoke(currentLag, avgLag);
}

ENGINE_REFLECT(LagController) {
  Field("TCPConnection", &LagController::tcpConnection);
  Field("localData", &LagController::localData);
  Field("lagSamplesCount", &LagController::lagSamplesCount);
  Method("Test", &LagController::Test);
  Method("MeasureLag", &LagController::MeasureLag);
}

}  // namespace vantor
