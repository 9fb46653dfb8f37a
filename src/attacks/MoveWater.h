#pragma once
// Flights that wait at their start, then take their owner's heading once and fly straight:
//   MoveWater   placed by (`position`, `positionV`, `positionZ`) along right, up and forward on the
//               first frame; from `timeToStart` it flies `speed` x 50 units per second (per frame)
//   MoveAttack  moved by `StartPosition` in its own axes, it approaches `EndPosition` (own axes from
//               there) by `speedFistMove` of the remaining way each physics step; from
//               `timeToStart` it flies `speed` per step, turned by `startRotation` degrees
//   MoveLight   moved `position` forward; from `timeToStart` it flies `speed` per physics step
// The heading change (ChangeDirection) happens once, on the first moving step: the owner fighter's
// rotation, when `changeDirectionAtStart` (MoveWater, MoveAttack) or `GoToOpponent` (MoveLight)
// is set. Once the owner is hit while the attack is out, each sinks instead, even before it
// has started: MoveWater 0.35 down and 0.1 forward per unit of speed and second, MoveAttack the
// same per step, MoveLight 1 down and 0.1 forward per step.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveWater : public engine::Component {
 public:
  static constexpr float kSpeedFactor = 50.f;
  static constexpr float kSinkUp = 0.35f;
  static constexpr float kSinkForward = 0.1f;

  float speed = 0.f;
  bool ready = false;
  float timeToStart = 0.f;
  bool moving = false;
  float position = 0.f;
  float positionV = 0.f;
  float positionZ = 0.f;
  bool changeDirectionAtStart = false;

  void StartMov();
  void ChangeDirection();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class MoveAttack : public engine::Component {
 public:
  static constexpr float kSinkUp = 0.35f;
  static constexpr float kSinkForward = 0.1f;

  float speed = 0.f;
  float speedFistMove = 0.f;
  bool ready = false;
  float timeToStart = 0.f;
  bool moving = false;
  engine::Vector3 StartPosition;
  engine::Vector3 EndPosition;
  engine::Vector3 EndPosition2;
  bool changeDirectionAtStart = false;
  float startRotation = 0.f;

  void StartMov();
  void ChangeDirection();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class MoveLight : public engine::Component {
 public:
  static constexpr float kSinkUp = 1.f;
  static constexpr float kSinkForward = 0.1f;

  float speed = 0.f;
  bool ready = false;
  float timeToStart = 0.f;
  bool moving = false;
  float position = 0.f;
  bool GoToOpponent = true;

  void StartMov();
  void ChangeDirection();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace vantor
