/*
 * Plays the "Counter" animation once the host's clock reaches an agreed start time. On the host,
 * Init starts Prepare, which waits, picks the time, sends it and runs CountDown; on the guest,
 * Init listens and GetStartCounter runs the same CountDown with the received time. Both sides
 * compare against HostTime, so the guest's SyncTimers offset should be measured beforehand.
 */
#include "lan/StartCounter_LM.h"

#include <cmath>

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"

namespace vantor {

float StartCounter_LM::HostTime() const { return syncTimers ? syncTimers->GetHostTime() : SyncTimers::Now(); }

void StartCounter_LM::Init() {
  startTime_ = -1;
  played_ = 0;
  if (!localData) return;
  if (localData->isHost) {
    // A repeated Init would otherwise leave two waits running and send two start times.
    StopRoutine(preparation_);
    preparation_ = StartRoutine(Prepare());
    return;
  }
  Listen([this](const Bytes& payload) { GetStartCounter(payload); });
}

void StartCounter_LM::Reset() {
  LanBattleTask::Reset();
  StopRoutine(preparation_);
  StopRoutine(countdown_);
}

engine::Routine StartCounter_LM::Prepare() {
  co_await engine::WaitSeconds(kPreparation);
  const float start = HostTime();
  Send(EncodeStartCounter(start));
  countdown_ = StartRoutine(CountDown(start));
}

void StartCounter_LM::GetStartCounter(const Bytes& payload) {
  std::optional<float> start = DecodeStartCounter(payload);
  if (!start) return;
  // With an estimate of 100, start times from 90 to 110 are accepted.
  if (std::fabs(*start - HostTime()) > kStartTimeWindow) {
    engine::Log::Warning("LAN countdown: start time " + std::to_string(*start) + " is too far from the host's clock; ignored");
    return;
  }
  StopRoutine(countdown_);
  countdown_ = StartRoutine(CountDown(*start));
}

engine::Routine StartCounter_LM::CountDown(float startTime) {
  startTime_ = startTime;
  while (HostTime() < startTime) co_await engine::NextFrame();
  StartCounter();
}

// Counts the start even when no counter or state machine is found to play it.
void StartCounter_LM::StartCounter() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  Counter* counter = registry ? registry->counter.get() : nullptr;
  engine::StateMachine* machine = counter ? counter->GetComponent<engine::StateMachine>() : nullptr;
  ++played_;
  if (machine) machine->Play("Counter");
}

// Registered without the task base: the link has its own content name here.
ENGINE_REFLECT(StartCounter_LM) {
  Field<engine::Ref<TCPConnection>>("TCPConnection", &StartCounter_LM::tcpConnection);
  Field("syncTimers", &StartCounter_LM::syncTimers);
  Field<engine::Ref<LocalMultiplayerData>>("localData", &StartCounter_LM::localData);
}

}  // namespace vantor
