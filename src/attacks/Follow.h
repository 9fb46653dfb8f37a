#pragma once
// Steering of flying attacks (the forward motion comes from a mover on the same object):
//   Follow            turns toward its target about its own vertical axis at `speed` x 52.75
//                     degrees per second (x `startSpeed` for the first `startTime` seconds when
//                     `startFaster` is set), for `stopAfter` seconds (0 or less: for good); only the
//                     owner's copy steers
//   HomingAttack      from `delay` on, turns at `horizontalSpeed` and pitches at `verticalSpeed`
//                     degrees per second toward its target
//   LockToTarget      `delay` after the first frame, heads once for its target along the level
//   RotateToOpponent  on its first frame, looks straight at the opposing fighter
// The side tests use the distance vector d to the target, not normalised: s = up . (forward x d)
// turns (right when positive), p = right . (forward x d) pitches (up when negative), and nothing
// turns inside a band of +-0.1.
//
// Targets come from the battle scene registry: the fighter of the other side than the object.
// An attack never steers at a fighter on its own layer (its owner), and with no such fighter it
// keeps its course.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class Follow : public engine::Component {
 public:
  static constexpr float kSpeedFactor = 52.75f;
  static constexpr float kDeadBand = 0.1f;

  float speed = 0.5f;
  float originalSpeed = 0.f;
  float startSpeed = 7.f;
  bool startFaster = false;
  float startTime = 1.f;
  float stopAfter = 0.f;
  engine::Ref<engine::Object> target;

  void RecoverSpeed();
  void StopFollowing();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class HomingAttack : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  float delay = 0.f;
  bool homing = false;
  float horizontalSpeed = 40.f;
  float verticalSpeed = 0.f;

  void StartHoming();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class LockToTarget : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  float delay = 0.f;

  void Lock();

  void OnFirstFrame() override;
};

class RotateToOpponent : public engine::Component {
 public:
  engine::Ref<engine::Object> target;

  void OnFirstFrame() override;
};

// The registry fighter an attack on `layer` aims at: the opponent for the main fighter's layer and
// for "PlayerAtk", otherwise the main fighter; null when that fighter is absent or on `layer`.
engine::Object* SteeringTarget(int layer);

}  // namespace vantor
