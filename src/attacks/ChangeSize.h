#pragma once
// One-shot and looping scale changes of the object they sit on (all in game time):
//   ChangeSize        each enable changes the local scale linearly to `newSize` over `duration`,
//                     after `delay`; optionally destroys the object at the end
//   ChangeScale       set to `startScale` when created, then tweened to `targetScale` by the tween
//                     service on the first frame
//   ChangeScaleLoop   an endless triangle pulse between `minScale` and `maxScale`, one pulse per
//                     `duration`
//   ChangeStartScale  a fixed local scale when created
#include "core/LerpEasing.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vantor {

class ChangeSize : public engine::Component {
 public:
  engine::Vector3 newSize;
  float duration = 0.f;
  bool destroyAtEnd = false;
  float delay = 0.f;

  // Starts a change to `size`. A change still running is not stopped: both write the scale.
  void ChangeSizeTo(engine::Vector3 size);
  engine::Routine Change(engine::Vector3 size);

  void OnEnabled() override;
};

class ChangeScale : public engine::Component {
 public:
  engine::Vector3 startScale;
  engine::Vector3 targetScale;
  float duration = 0.5f;
  float delay = 0.f;
  LerpEasing easing = LerpEasing::EasyInOut;

  void OnCreated() override;
  void OnFirstFrame() override;
};

class ChangeScaleLoop : public engine::Component {
 public:
  float duration = 0.5f;
  engine::Vector3 minScale = engine::Vector3::one();
  engine::Vector3 maxScale{1.2f, 1.f, 1.f};
  float timer = 0.f;

  // 0 at the start of a pulse, 1 half-way, 0 again at its end; 0 for a duration of 0 or less.
  static float Pulse(float timer, float duration);

  void OnFrame() override;
};

class ChangeStartScale : public engine::Component {
 public:
  engine::Vector3 scale;

  void OnCreated() override;
};

}  // namespace vantor
