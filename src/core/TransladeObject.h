#pragma once
// The approach service: a routine that pulls an object's world position towards a point in steps
// 0.02 s of game time apart, each step covering a growing share (up to one half) of the
// remaining way. It never lands on the point itself: the object ends a small remainder short.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class TransladeObject : public engine::Component {
 public:
  static engine::InstanceHandle<TransladeObject> i;

  // The approach routine of `startpos`'s object towards `endpos`, not started: the caller starts it
  // on its own component, so it ends when that component's object goes away (or the moved object
  // does). A duration of 0 or less (or not finite) makes a single half-way step.
  engine::Routine MoveToPosition(engine::Transform* startpos, engine::Vector3 endpos, float duration);

  // The share of the remaining way covered at progress t (0 at t <= 0, 0.5 at t >= 1).
  static float StepShare(float t);

  void OnFirstFrame() override;
};

}  // namespace vantor
