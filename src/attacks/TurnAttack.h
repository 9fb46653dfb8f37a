#pragma once
// Course changes of a flying attack:
//   TurnAttack        from `delay` for `duration` seconds turns about its own vertical axis at
//                     `speed` x 50 degrees per second, to the right when `right` is set
//   ZigzagController  steps `moveDistance` along its right axis every frame (no frame-time
//                     factor), changing side every `switchTime` seconds; the first leg is half as
//                     long, so the zigzag is centred on the course
#include "engine/core/Component.h"

namespace vantor {

class TurnAttack : public engine::Component {
 public:
  static constexpr float kSpeedFactor = 50.f;

  float delay = 0.f;
  float duration = 0.f;
  bool turning = false;
  bool right = false;
  float speed = 1.f;

  void Init();
  void finish();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class ZigzagController : public engine::Component {
 public:
  float moveDistance = 1.f;
  float switchTime = 1.f;
  int direction = 1;
  float timer = 0.f;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
