/*
 * Sets or animates the local scale of the object each component sits on. ChangeSize runs its own
 * routine, ChangeScale hands the work to LerpManager, and ChangeScaleLoop works the scale out anew
 * each frame from a running timer. They all write the same local scale, so two of them active on
 * one object overwrite each other.
 */
#include "attacks/ChangeSize.h"

#include <cmath>

#include "core/LerpManager.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- ChangeSize -------------------------------------------------------------------------------

void ChangeSize::OnEnabled() { ChangeSizeTo(newSize); }

void ChangeSize::ChangeSizeTo(engine::Vector3 size) {
  // A request made while the object is inactive is dropped, not kept for later.
  if (!object().activeInHierarchy()) return;
  StartRoutine(Change(size));
}

engine::Routine ChangeSize::Change(engine::Vector3 size) {
  co_await engine::WaitSeconds(delay);
  // Read after the delay, so a scale set during the wait becomes the starting point.
  const engine::Vector3 start = transform().localScale();
  float elapsed = 0.f;
  while (elapsed < duration) {
    transform().SetLocalScale(engine::Vector3::LerpUnclamped(start, size, engine::Mathf::Clamp01(elapsed / duration)));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // The loop ends before it writes the full size, so this lands on it exactly; for a duration of 0
  // or less it is the only write.
  transform().SetLocalScale(size);
  if (destroyAtEnd) runtime().Destroy(&object());
}

// --- ChangeScale ------------------------------------------------------------------------------

void ChangeScale::OnCreated() { transform().SetLocalScale(startScale); }

void ChangeScale::OnFirstFrame() {
  if (LerpManager* tweens = LerpManager::i.get()) {
    tweens->LerpScale(&object(), startScale, targetScale, duration, easing, delay);
    return;
  }
  // Without the tween service the object takes its target at once rather than staying at the start.
  transform().SetLocalScale(targetScale);
}

// --- ChangeScaleLoop --------------------------------------------------------------------------

float ChangeScaleLoop::Pulse(float timer, float duration) {
  // Written as a negated test so that a NaN duration is caught too.
  if (!(duration > 0.f) || !std::isfinite(timer)) return 0.f;
  // Counts half pulses, then folds them into 0 to 2 and mirrors around 1. With duration 0.5, a
  // timer of 0.6 gives u = 2.4, r = 0.4 and a result of 0.4.
  const float u = timer / (duration * 0.5f);
  const float r = engine::Mathf::Clamp(u - 2.f * std::floor(u / 2.f), 0.f, 2.f);
  return engine::Mathf::Clamp01(1.f - std::fabs(r - 1.f));
}

void ChangeScaleLoop::OnFrame() {
  timer += engine::Time::deltaTime();
  transform().SetLocalScale(minScale + (maxScale - minScale) * Pulse(timer, duration));
}

// --- ChangeStartScale -------------------------------------------------------------------------

void ChangeStartScale::OnCreated() { transform().SetLocalScale(scale); }

ENGINE_REFLECT(ChangeSize) {
  Field("newSize", &ChangeSize::newSize);
  Field("duration", &ChangeSize::duration);
  Field("destroyAtEnd", &ChangeSize::destroyAtEnd);
  Field("delay", &ChangeSize::delay);
  Method("ChangeSizeTo", &ChangeSize::ChangeSizeTo);
  Method("Change", &ChangeSize::Change);
}
ENGINE_REFLECT(ChangeScale) {
  Field("startScale", &ChangeScale::startScale);
  Field("targetScale", &ChangeScale::targetScale);
  Field("duration", &ChangeScale::duration);
  Field("delay", &ChangeScale::delay);
  Field("easing", &ChangeScale::easing);
}
// A preset timer shifts the phase, so several objects can pulse out of step.
ENGINE_REFLECT(ChangeScaleLoop) {
  Field("duration", &ChangeScaleLoop::duration);
  Field("minScale", &ChangeScaleLoop::minScale);
  Field("maxScale", &ChangeScaleLoop::maxScale);
  Field("timer", &ChangeScaleLoop::timer);
}
ENGINE_REFLECT(ChangeStartScale) { Field("scale", &ChangeStartScale::scale); }

}  // namespace vantor
