#pragma once
// Movers that hand the motion to a shared service:
//   Move          on the first frame approaches the position plus `addVector` (or the `target`
//                 object's position when one is set) through the approach routine of the
//                 TransladeObject service, run on this component
//   moveGameObj   `delay` after the first frame tweens the world position by `addPosition`, given
//                 in the object's own axes at that moment, through the tween service
//   PingPongMove  tweens the local position from `start` to `finish` and back, each way over
//                 `duration` (ease-out), for as long as the object lives
#include "core/LerpEasing.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class Move : public engine::Component {
 public:
  engine::Vector3 addVector;
  engine::Vector3 endPosition;
  float duration = 5.f;
  engine::Ref<engine::Object> target;

  void OnFirstFrame() override;
};

class moveGameObj : public engine::Component {
 public:
  engine::Vector3 addPosition;
  float duration = 0.f;
  float delay = 0.f;
  LerpEasing easing = LerpEasing::EasyInOut;

  // Turns `addPosition` into world axes (overwriting it) and starts the tween.
  void LerpPosition();

  void OnFirstFrame() override;
};

class PingPongMove : public engine::Component {
 public:
  engine::Vector3 start;
  engine::Vector3 finish;
  float duration = 0.f;

  void FirstMove();
  void SecondMove();

  void OnFirstFrame() override;
};

}  // namespace vantor
