#pragma once
// Attacks and effects placed on a fighter:
//   FollowOpponent       every frame stands on the opposing fighter
//   FollowOwner          every frame takes its owner fighter's position and rotation (the
//                        registry's main fighter when on its layer, else the opponent); the layers
//                        it works with go to the debug log once, on its first frame, rather than
//                        every frame
//   ChangeStartPosition  moved by (`right`, `up`, `forward`) in its own axes when created; online,
//                        with `fixOnlinePosition`, for 0.5 s it is placed again from its caster's
//                        position with the right and forward offsets only
#include "engine/core/Component.h"

namespace vantor {

class FollowOpponent : public engine::Component {
 public:
  void OnFrame() override;
};

class FollowOwner : public engine::Component {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;
};

class ChangeStartPosition : public engine::Component {
 public:
  static constexpr float kOnlineFixTime = 0.5f;

  float forward = 0.f;
  float right = 0.f;
  float up = 0.f;
  bool fixOnlinePosition = false;

  engine::Routine ForceOnlineStartPosition(float rightOffset, float forwardOffset);

  void OnCreated() override;
};

}  // namespace vantor
