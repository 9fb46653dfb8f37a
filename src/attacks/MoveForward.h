#pragma once
// Plain flights in the object's own axes:
//   MoveForward      `speed` units per second of game time along forward; once the owner is hit
//                    while the attack is out it sinks instead (0.35 down, 0.25 forward, per unit of
//                    speed and second)
//   ChangeMoveSpeed  `delay` after the first frame sets the MoveForward `speed` to `newSpeed`
//   SimpleMove       from `delay` after the first frame, `dir` x `speed` units per second in its own
//                    axes (the branch prison drives `speed`, the drill switches it off)
//   AddSpeed         a tween of `distance` along forward over `duration` after `delay`, eased in and
//                    out (`easing` is not consulted)
//   ReduceSpeed      fields only, no behaviour
#include <string>

#include "core/LerpEasing.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveForward : public engine::Component {
 public:
  static constexpr float kSinkUp = 0.35f;
  static constexpr float kSinkForward = 0.25f;

  float speed = 0.f;

  void OnFrame() override;
};

class ChangeMoveSpeed : public engine::Component {
 public:
  float newSpeed = 10.f;
  float delay = 3.f;

  void ChangeSpeed();

  void OnFirstFrame() override;
};

class SimpleMove : public engine::Component {
 public:
  float speed = 0.f;
  engine::Vector3 dir;
  float delay = 0.f;
  bool moving = false;

  void StartMoving();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class AddSpeed : public engine::Component {
 public:
  float distance = 0.f;
  float delay = 0.f;
  float duration = 0.f;
  LerpEasing easing = LerpEasing::Linear;

  void OnFirstFrame() override;
};

class ReduceSpeed : public engine::Component {
 public:
  float time = 0.f;
  std::string script;
};

// The weak-owner sink shared by the movers: position - up x `up` x `amount` + forward x `forward`
// x `amount`.
void SinkAway(engine::Transform& t, float up, float forward, float amount);

}  // namespace vantor
