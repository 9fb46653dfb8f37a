/*
 * Animates an object's scale in steps that each take a share of what is left, so the motion starts
 * fast and slows down. Enabling records the full size and normally starts the growth, while
 * closing goes through a delayed call to the shrink, which ends by switching the object off. Both
 * starters stop the running routines first, so that growth and shrink do not pull at the scale
 * together.
 */
#include "attacks/IncreaseSize.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
constexpr float kFullFraction = 0.99f;
constexpr float kClosedHeight = 0.01f;
}  // namespace

void IncreaseSize::OnEnabled() {
  // The runtime stops the routines of a switched-off object, leaving `animating_` set: a growth
  // or shrink cut short that way left a partial scale, so the full size is kept.
  if (!hasFullSize_ || !animating_) originalSize = transform().localScale();
  hasFullSize_ = true;
  animating_ = false;
  // This must come after the full size is recorded, or the tiny scale would be taken for it.
  transform().SetLocalScale(originalSize * kStartFraction);
  if (disableAutoPlay) return;
  Increase(0.f);
  if (decreaseAfterTime != 0.f) Decrease(decreaseAfterTime);
}

void IncreaseSize::Increase(float) {
  // A close already asked for still comes: Decrease(0) followed by Increase ends in a shrink.
  StopAllRoutines();
  // A stopped routine cannot clear its own flag, so it is cleared here, even if the inactive
  // object then starts nothing.
  animating_ = false;
  if (!object().activeInHierarchy()) return;
  StartRoutine(IncreaseSmooth());
}

void IncreaseSize::Decrease(float delay) {
  // A negative, infinite or NaN delay counts as 0.
  if (!std::isfinite(delay) || delay < 0.f) delay = 0.f;
  Invoke("DelayDecrease", delay);
}

void IncreaseSize::DelayDecrease() {
  StopAllRoutines();
  animating_ = false;
  if (!object().activeInHierarchy()) return;
  StartRoutine(DecreaseSmooth());
}

engine::Routine IncreaseSize::IncreaseSmooth() {
  animating_ = true;
  // With `speed` 0.2 and full size 1, the scale goes from 0.01 to 0.208, then to 0.366. The clamp
  // stops a speed above 1 from overshooting.
  const float share = engine::Mathf::Clamp01(speed);
  // Shares of the remaining way only creep towards the goal, so the loop stops at 99 % of the
  // height and the exact size is set below.
  while (transform().localScale().y < kFullFraction * originalSize.y) {
    const engine::Vector3 scale = transform().localScale();
    transform().SetLocalScale(scale + (originalSize - scale) * share);
    co_await engine::WaitSeconds(kStepSeconds);
  }
  transform().SetLocalScale(originalSize);
  animating_ = false;
}

engine::Routine IncreaseSize::DecreaseSmooth() {
  animating_ = true;
  const float share = engine::Mathf::Clamp01(kShrinkFactor * speed);
  while (transform().localScale().y > kClosedHeight) {
    const engine::Vector3 scale = transform().localScale();
    transform().SetLocalScale(scale - scale * share);
    co_await engine::WaitSeconds(kStepSeconds);
  }
  // The full scale returns before the object is switched off, because the next OnEnabled reads the
  // current scale as the full size once `animating_` is clear.
  transform().SetLocalScale(originalSize);
  animating_ = false;
  object().SetActive(false);
}

ENGINE_REFLECT(IncreaseSize) {
  Field("originalSize", &IncreaseSize::originalSize);
  Field("speed", &IncreaseSize::speed);
  Field("decreaseAfterTime", &IncreaseSize::decreaseAfterTime);
  Field("disableAutoPlay", &IncreaseSize::disableAutoPlay);
  Method("Increase", &IncreaseSize::Increase);
  Method("Decrease", &IncreaseSize::Decrease);
  Method("DelayDecrease", &IncreaseSize::DelayDecrease);
  Method("IncreaseSmooth", &IncreaseSize::IncreaseSmooth);
  Method("DecreaseSmooth", &IncreaseSize::DecreaseSmooth);
}

}  // namespace vantor
