#pragma once
// The straight flight of most attacks: `speed` (times 52.75 on the first frame, in units per
// second of game time) along the object's forward axis. `delay` rests the flight that long first;
// `stopAfterTime` (0: never) stops it for good after that time. Once the owner has been hit while
// the attack is out (ConfigAttackLayer.playerWeak) it sinks out of the arena instead, drifting
// slowly forward. Online the flight runs only on the client that owns the object.
#include "engine/core/Component.h"

namespace vantor {

class GoForward : public engine::Component {
 public:
  static constexpr float kSpeedFactor = 52.75f;
  static constexpr float kSinkUp = 0.35f;
  static constexpr float kSinkForward = 0.25f;

  float speed = 0.f;
  float delay = 0.f;
  float stopAfterTime = 0.f;
  bool stop = false;

  void Stop();
  void RestoreStop();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
