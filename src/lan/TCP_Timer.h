#pragma once
// A two-pulse LAN clock: the host sends two Timer messages one second apart and then counts a
// clock; the guest measures the interval between the two arrivals and starts its own clock at the
// difference of the two transit times (interval minus 1 s). The clock synchronisation does this
// job in the match flow; this one is for display (onTimerUpdated, every frame while it runs).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;

class TCP_Timer : public engine::Component {
 public:
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  float timer = 0;
  float lagTimer = 0;
  float lag = 0;
  bool firstTimerCall = false;
  bool secondTimerCall = false;
  bool startTimer = false;
  engine::Event<float> onTimerUpdated;

  void OnFirstFrame() override;
  void OnFrame() override;

  void SendTimerToGuest();
  void SendSecondTimer();

 private:
  void OnMessage(const Bytes& payload);
  engine::Routine IntervalRoutine();
};

}  // namespace vantor
