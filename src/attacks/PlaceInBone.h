#pragma once
// Parenting movers:
//   PlaceInBone       on the first frame puts the object in the right hand (or, with `head`, the
//                     head) of `animator`'s rig, at the bone's origin, unturned, at scale 1
//   DetachFromParent  `delay` after the first frame the object leaves its parent, keeping its
//                     world position, rotation and scale
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlaceInBone : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> animator;
  engine::Ref<engine::Object> bone;
  bool head = false;

  void OnFirstFrame() override;
};

class DetachFromParent : public engine::Component {
 public:
  float delay = 0.f;

  void Detach();

  void OnFirstFrame() override;
};

}  // namespace vantor
