/*
 * Runs tweens as routines that write one transform property per frame. The three public calls
 * differ only in the property they pass to Start, which checks the arguments and launches Tween
 * under a fresh id. The table claims_ says which id may write a given property of a given object:
 * Tween enters itself after its delay, checks its claim before each write and removes it when it
 * ends. Progress comes from AddEasing, which reads the curves that OnCreated may have replaced
 * from content.
 */
#include "core/LerpManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<LerpManager> LerpManager::i;

namespace {

bool Finite(const engine::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The order must match the values of LerpEasing, since AddEasing uses the enum value as the index
// into this array.
std::array<engine::Curve, kLerpEasingCount> LerpManager::DefaultCurves() {
  return {
      engine::Curve::Linear(0.f, 0.f, 1.f, 1.f),
      // Slope 2 at the start, flat at the end: 2t - t².
      engine::Curve({engine::Keyframe(0.f, 0.f, 2.f, 2.f), engine::Keyframe(1.f, 1.f, 0.f, 0.f)}),
      engine::Curve::EaseInOut(0.f, 0.f, 1.f, 1.f),
  };
}

void LerpManager::OnCreated() {
  // Lists beyond the number of easings are ignored, and easings without a list keep their default.
  for (size_t e = 0; e < curveKeys.size() && e < animCurves.size(); ++e) {
    const std::vector<float>& flat = curveKeys[e];
    if (flat.empty()) continue;
    // A partial group would make the loop below read past the end of the list, so the whole list
    // is refused.
    if (flat.size() % 4 != 0) {
      engine::Log::Warning("LerpManager: curve " + std::to_string(e) +
                           " needs groups of four numbers (time, value, in, out); default kept");
      continue;
    }
    std::vector<engine::Keyframe> keys;
    for (size_t k = 0; k < flat.size(); k += 4)
      keys.emplace_back(flat[k], flat[k + 1], flat[k + 2], flat[k + 3]);
    engine::Curve curve(keys);
    if (curve.empty()) {
      engine::Log::Warning("LerpManager: curve " + std::to_string(e) + " has no usable key; default kept");
      continue;
    }
    animCurves[e] = std::move(curve);
  }
}

// The shared handle is claimed here, after OnCreated has installed the curves.
void LerpManager::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

float LerpManager::AddEasing(float timeElapsed, float duration, LerpEasing easing) const {
  // Written as a negated comparison so that a NaN duration also returns 1, as 0 and negative ones
  // do.
  if (!(duration > 0.f) || !std::isfinite(timeElapsed)) return 1.f;
  const float t = timeElapsed / duration;
  // An unknown easing must not index the array; the plain ratio is returned, which equals linear
  // progress. With EasyOut, 1 s of 2 s gives t = 0.5 and a result of 2 * 0.5 - 0.25 = 0.75.
  if (!IsValidEasing(easing)) return t;
  return animCurves[static_cast<size_t>(easing)].Evaluate(t);
}

void LerpManager::LerpPosition(engine::Object* obj, engine::Vector3 start, engine::Vector3 target,
                               float duration, LerpEasing easing, float delay) {
  Start(obj, Property::Position, start, target, duration, easing, delay);
}

void LerpManager::LerpLocalPosition(engine::Object* obj, engine::Vector3 start, engine::Vector3 target,
                                    float duration, LerpEasing easing, float delay) {
  Start(obj, Property::LocalPosition, start, target, duration, easing, delay);
}

void LerpManager::LerpScale(engine::Object* obj, engine::Vector3 start, engine::Vector3 target,
                            float duration, LerpEasing easing, float delay) {
  engine::Log::Info("Scaling");
  Start(obj, Property::Scale, start, target, duration, easing, delay);
}

void LerpManager::Start(engine::Object* obj, Property property, engine::Vector3 start,
                        engine::Vector3 target, float duration, LerpEasing easing, float delay) {
  if (!obj) {
    engine::Log::Warning("LerpManager: a tween needs an object");
    return;
  }
  if (!Finite(start) || !Finite(target)) {
    engine::Log::Warning("LerpManager: tween of '" + obj->name + "' refused: start or target not finite");
    return;
  }
  if (!IsValidEasing(easing)) {
    engine::Log::Warning("LerpManager: unknown easing " + std::to_string(static_cast<int>(easing)) +
                         ", using Linear");
    easing = LerpEasing::Linear;
  }
  if (!std::isfinite(delay) || delay < 0.f) delay = 0.f;
  // A non-finite duration would never end (or end at once for NaN); treat it as no duration.
  if (!std::isfinite(duration)) duration = 0.f;
  // The id is raised before use, so ids start at 1 and no two tweens of this manager share one.
  // The object is held as a Ref because the routine outlasts this call.
  StartRoutine(Tween(engine::Ref<engine::Object>(obj), property, start, target, duration, easing, delay,
                     ++nextTween_));
}

engine::Routine LerpManager::Tween(engine::Ref<engine::Object> obj, Property property, engine::Vector3 start,
                                   engine::Vector3 target, float duration, LerpEasing easing, float delay,
                                   uint64_t id) {
  // Even a delay of 0 waits: the first value is written on a later frame than the call.
  co_await engine::WaitSeconds(delay);
  // The object may have gone during the delay, so it is tested before it is dereferenced.
  if (!obj) co_return;
  // Claiming only now lets an earlier tween keep running through this one's delay. Of two tweens
  // on the same property, the one whose delay ends last wins, even if it was requested first.
  TakeOver(*obj, property, id);
  float elapsed = 0.f;
  // A duration of 0 or less skips the loop and goes straight to the target. With 0.05 s and frames
  // of 0.02 s, the loop writes at 0, 0.02 and 0.04 s, and the next frame writes the target.
  while (elapsed < duration) {
    if (!obj || !Owns(*obj, property, id)) {
      Release(id);
      co_return;
    }
    // Keys from content can leave the range 0 to 1; the clamp keeps the value between start and
    // target, so a curve cannot overshoot.
    const float k = engine::Mathf::Clamp01(AddEasing(elapsed, duration, easing));
    Write(*obj, property, start + (target - start) * k);
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // Checked again because the object may have gone, or another tween may have taken over, during
  // the last wait.
  if (obj && Owns(*obj, property, id)) Write(*obj, property, target);
  Release(id);
}

void LerpManager::TakeOver(engine::Object& obj, Property property, uint64_t id) {
  // Removing the previous claim on this pair before adding the new one keeps at most one claim per
  // object and property, which lets Owns stop at its first match. Claims of objects that are gone
  // are dropped on the way.
  std::erase_if(claims_, [&](const Claim& c) {
    return !c.object || (c.object.get() == &obj && c.property == property);
  });
  claims_.push_back({engine::Ref<engine::Object>(&obj), property, id});
}

bool LerpManager::Owns(const engine::Object& obj, Property property, uint64_t id) const {
  for (const Claim& c : claims_)
    if (c.object.get() == &obj && c.property == property) return c.tween == id;
  return false;
}

void LerpManager::Release(uint64_t id) {
  // If another tween has taken over, this id is no longer in the table and the new owner's claim
  // stays untouched.
  std::erase_if(claims_, [id](const Claim& c) { return c.tween == id || !c.object; });
}

void LerpManager::Write(engine::Object& obj, Property property, const engine::Vector3& value) {
  switch (property) {
    case Property::Position: obj.transform().SetPosition(value); break;
    case Property::LocalPosition: obj.transform().SetLocalPosition(value); break;
    case Property::Scale: obj.transform().SetLocalScale(value); break;
  }
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(LerpManager) { Field("curveKeys", &LerpManager::curveKeys); }
}  // namespace vantor
