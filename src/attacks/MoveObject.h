#pragma once
// Movers that cover a share of the remaining way per step for a fixed time, `delay` seconds after
// the first frame (game time):
//   MoveObject       the world position, every physics step, towards the position plus `AddVector`
//                    and the own-axis amounts `moveForward`, `moveRight`, `moveUp`; `speed` is the
//                    share per step (clamped to 0..1); it stops after `finishMove` wherever it got
//   MoveObjectLocal  the local position, every frame, towards it plus `AddVector`; the share per
//                    frame is clamp01(`speed` x 52.75 x frame time)
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveObject : public engine::Component {
 public:
  // AddVector shorter than this (squared) counts as no offset.
  static constexpr float kMinOffsetSquared = 1e-10f;

  engine::Vector3 AddVector;
  float speed = 0.5f;
  engine::Vector3 positionEnd;
  bool moveFinished = true;
  float delay = 0.f;
  float finishMove = 0.55f;
  float moveForward = 0.f;
  float moveRight = 0.f;
  float moveUp = 0.f;

  void StartMoving();
  void Finish();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class MoveObjectLocal : public engine::Component {
 public:
  // StartMoving turns the share per second into this many times `speed`.
  static constexpr float kSpeedFactor = 52.75f;

  engine::Vector3 AddVector;
  float speed = 0.5f;
  engine::Vector3 positionEnd;
  bool moveFinished = true;
  float delay = 0.f;
  float finishMove = 0.55f;

  void StartMoving();
  void Finish();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
