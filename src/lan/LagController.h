#pragma once
// A LAN delay measure: the host sends two pulses one real second apart over TCP (LagPulse,
// SecondLagPulse), each carrying the host's clock; the guest compares the host's interval with its
// own between the two arrivals and publishes both (onLagDataUpdated). A guest-side measuring
// routine and its report to the host (LagData) exist as well; nothing in the game starts them.
// One receiver serves both roles and acts only on the code meant for this phone's role at
// receipt.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;

class LagController : public engine::Component {
 public:
  float currentLag = 0;
  float avgLag = 0;
  float guestTimeWhenFirstPulse = 0;
  float hostTimeWhenFirstPulse = 0;
  float hostTimeWhenSecondPulse = 0;
  bool receivedFirstPulse = false;
  std::vector<float> lagSamples;
  float lagTimer = 0;
  bool secondLagPulse = false;
  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<LocalMultiplayerData> localData;
  engine::Event<float, float> onLagDataUpdated;
  int lagSamplesCount = 5;

  void OnFirstFrame() override;

  // Host: the pulses once more.
  void Test();
  // Guest: the measuring routine (until secondLagPulse is set), then LagData to the host.
  void MeasureLag();

 private:
  engine::Routine PulseRoutine();
  engine::Routine MeasureRoutine();
  void OnMessage(const Bytes& payload);
  bool isHost() const;

  engine::RoutineHandle pulses_;
};

}  // namespace vantor
