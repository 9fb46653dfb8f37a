/*
 * Runs a small clock whose start depends on the side. The host sends one Timer message at once and
 * another through the delayed SendSecondTimer; the guest's OnMessage starts IntervalRoutine on the
 * first and ends its wait on the second. Both paths meet at startTimer, which lets OnFrame advance
 * the clock.
 */
#include "lan/TCP_Timer.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

void TCP_Timer::OnFirstFrame() {
  if (localData && localData->isHost) {
    SendTimerToGuest();
    Invoke("SendSecondTimer", 1.f);
    return;
  }
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& p) { OnMessage(p); });
}

void TCP_Timer::SendTimerToGuest() {
  if (TCPConnection* link = tcpConnection.get()) link->CreateAndSendMessage(NetFastEvent::Timer, {});
}

void TCP_Timer::SendSecondTimer() {
  startTimer = true;
  SendTimerToGuest();
}

void TCP_Timer::OnFrame() {
  if (!startTimer) return;
  timer += engine::Time::deltaTime();
  onTimerUpdated.Invoke(timer);
}

void TCP_Timer::OnMessage(const Bytes& payload) {
  if (!TCPConnection::ParseMessage(payload, NetFastEvent::Timer, {})) return;
  if (!firstTimerCall) {
    firstTimerCall = true;
    StartRoutine(IntervalRoutine());
    return;
  }
  secondTimerCall = true;
}

engine::Routine TCP_Timer::IntervalRoutine() {
  // The frame of the first message counts.
  while (!secondTimerCall) {
    lagTimer += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  startTimer = true;
  // With 1 s between the two sends, a measured interval of 1.08 s gives a lag of 0.08 s; a second
  // message that travelled faster than the first makes it negative.
  lag = lagTimer - 1.f;
  timer += lag;
}

ENGINE_REFLECT(TCP_Timer) {
  Field("localData", &TCP_Timer::localData);
  Field("TCPConnection", &TCP_Timer::tcpConnection);
  Method("SendTimerToGuest", &TCP_Timer::SendTimerToGuest);
  Method("SendSecondTimer", &TCP_Timer::SendSecondTimer);
}

}  // namespace vantor
