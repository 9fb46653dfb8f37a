#pragma once
// Earth rocks, moved each physics step (speeds are distances per step):
//   MoveRock         rises by `speed` x `sumonSpeed` until its height reaches 4, then flies along
//                    the level part of the unit direction to the opposing fighter, taken once
//                    (a rock far below or above its target flies more slowly); its first child
//                    spins by (`rotateX`, `rotateY`, `rotateZ`); it sinks once its owner is hit
//   MoveBigRock      rises by `speed` x 0.15 to height 4, then flies forward; no sink
//   MoveSpecialRock  takes its grandparent's layer, waits `delay` as a wall (Damage and Defense
//                    20) while tracking the opposing fighter, then flies at it with its collision
//                    effect switched on: Damage 2 and Defense 1, or 3 and 2 when `delay` is 1.5
//   MoveGroupRocks   no behaviour
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveRock : public engine::Component {
 public:
  static constexpr float kRiseHeight = 4.f;
  static constexpr float kSinkUp = 0.35f;
  static constexpr float kSinkForward = 0.25f;

  float speed = 0.f;
  float sumonSpeed = 0.18f;
  bool ready = false;
  float rotateX = 0.f;
  float rotateY = 4.f;
  float rotateZ = 1.f;
  engine::Vector3 dir;

  void ChangeDirection();

  void OnPhysicsStep() override;
};

class MoveBigRock : public engine::Component {
 public:
  static constexpr float kRiseFactor = 0.15f;

  float speed = 0.f;
  bool ready = false;

  void OnPhysicsStep() override;
};

class MoveSpecialRock : public engine::Component {
 public:
  static constexpr float kStrongDelay = 1.5f;

  float delay = 1.f;
  float speed = 0.f;
  bool ready = false;
  bool soundPlayed = false;
  engine::Vector3 dir;

  void StartMoving();
  void ChangeDirection();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class MoveGroupRocks : public engine::Component {};

// The level part of the unit direction from `from` to the opposing fighter of `layer` (zero when
// the two are closer than 1e-5 or that fighter is absent).
engine::Vector3 LevelDirectionToOpponent(const engine::Vector3& from, int layer);

}  // namespace vantor
