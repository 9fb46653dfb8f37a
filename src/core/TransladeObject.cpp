/*
 * Pulls an object towards a point by a coroutine that takes a growing share of the gap on each
 * step. MoveToPosition only checks its input and binds the object, then hands over to Approach,
 * which asks StepShare for each step's share.
 */
#include "core/TransladeObject.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<TransladeObject> TransladeObject::i;

namespace {

constexpr float kStepSeconds = 0.02f;

engine::Routine Approach(engine::Ref<engine::Object> moved, engine::Vector3 endpos, float duration) {
  const bool timed = std::isfinite(duration) && duration > 0.f;
  float t = 0.f;
  do {
    // Tested again after each wait, since the object may have gone in the meantime.
    if (!moved) co_return;
    // An untimed run sets t to 2, so its one step takes the full share of 0.5 and the loop then
    // ends.
    t = timed ? t + engine::Time::deltaTime() / duration : 2.f;
    const float f = TransladeObject::StepShare(t);
    engine::Transform& tr = moved->transform();
    const engine::Vector3 position = tr.position();
    tr.SetPosition(position + (endpos - position) * f);
    co_await engine::WaitSeconds(kStepSeconds);
  } while (t <= 1.f);
}

}  // namespace

float TransladeObject::StepShare(float t) {
  const float s = engine::Mathf::Clamp01(t);
  // t = 0.5 gives 0.5 * (0.75 - 0.25) = 0.25; t = 1 gives 0.5.
  return engine::Mathf::Clamp01(0.5f * (3.f * s * s - 2.f * s * s * s));
}

engine::Routine TransladeObject::MoveToPosition(engine::Transform* startpos, engine::Vector3 endpos,
                                                float duration) {
  engine::Ref<engine::Object> moved(startpos ? &startpos->object() : nullptr);
  if (!std::isfinite(endpos.x) || !std::isfinite(endpos.y) || !std::isfinite(endpos.z)) {
    engine::Log::Warning("TransladeObject: end point not finite; the object stays");
    // An empty reference makes Approach end on its first pass, before it touches a transform.
    moved.reset();
  }
  return Approach(moved, endpos, duration);
}

void TransladeObject::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(TransladeObject) {}
}  // namespace vantor
