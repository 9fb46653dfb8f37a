#pragma once
// The pop-in and pop-out scaler of popups, alerts, menu panels and effects. Whenever the
// component is enabled its object's local scale becomes its full size, the object drops to 1 % of
// it and grows back (each step covers `speed` of the remaining way, every 0.02 s of game time).
// `Decrease(delay)` shrinks it away `delay` seconds later (each step removes 1.5 x `speed` of the
// scale) and, once its height scale is at most 0.01, puts the full scale back and deactivates the
// object, so the next enable pops it in again.
//
// A growth ends exactly at the full size, and an enable that follows an interrupted growth or
// shrink (the object was switched off mid-way) keeps the full size it had instead of taking the
// partly scaled one: otherwise a popup opened and closed that way would come back smaller each
// time. `Increase` does not cancel a close already asked for (`Decrease`): that close still comes.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vantor {

class IncreaseSize : public engine::Component {
 public:
  static constexpr float kStepSeconds = 0.02f;
  static constexpr float kStartFraction = 0.01f;
  static constexpr float kShrinkFactor = 1.5f;

  engine::Vector3 originalSize = engine::Vector3::one();
  float speed = 0.f;
  float decreaseAfterTime = 0.f;
  bool disableAutoPlay = false;

  // Cancels a pending close, stops a running growth or shrink and grows to the full size. The
  // argument has no effect.
  void Increase(float delay);
  // Closes `delay` seconds from now (a delayed call of DelayDecrease).
  void Decrease(float delay);
  // Stops a running growth and starts the shrink.
  void DelayDecrease();
  engine::Routine IncreaseSmooth();
  engine::Routine DecreaseSmooth();

  // Growing or shrinking now.
  bool animating() const { return animating_; }

  void OnEnabled() override;

 private:
  bool animating_ = false;
  bool hasFullSize_ = false;
};

}  // namespace vantor
