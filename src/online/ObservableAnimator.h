#pragma once
// The strafe animation of another player's fighter copy in an online battle. The copy has no
// input of its own, so its "SHorizontal" and "SVertical" floats are derived from how it moves
// relative to the opposing fighter: sideways (by the side its target lies on) and toward or away
// from it, each -1, 0 or +1 past a dead zone of 0.03, 0 for a copy that did not move, eased by a
// tenth of the remainder per frame. The owner's fighter keeps the values its own input gives.
// Nothing happens offline or while either side's fighter is missing.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class ObservableAnimator : public engine::Component {
 public:
  static constexpr float kDeadZone = 0.03f;
  // Below this squared step the copy counts as standing still.
  static constexpr float kStillSqrDistance = 9.9999994e-11f;
  static constexpr float kSmoothing = 0.1f;

  engine::Ref<engine::StateMachine> anim;
  float newHorizontal = 0.f;
  float newVertical = 0.f;
  float sHorizontal = 0.f;
  float sVertical = 0.f;
  engine::Vector3 lastPosition;
  engine::Vector3 newPosition;
  engine::Ref<engine::Object> target;
  float dir = 0.f;
  float distance = 0.f;
  float newDistance = 0.f;
  float lastDistance = 0.f;

  // Positive when `targetDir` points to the right of `fwd` about `up`.
  static float AngleDir(const engine::Vector3& fwd, const engine::Vector3& targetDir, const engine::Vector3& up);

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
