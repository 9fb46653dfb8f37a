/*
 * Keeps a list of running shakes and, after each frame, sums their noise into one offset on the
 * object's local position. ShakeOnce adds entries, and OnAfterFrame ages them and drops the
 * finished ones. Position writes go through Apply, which records base, result and offset so that
 * the next write can take the old offset off.
 */
#include "engine/effects/CameraShakeEffect.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {

constexpr size_t kMaxShakes = 64;

// Lattice value in -1..1 from an integer (a small integer hash), so shakes are the same every run.
float Lattice(int32_t i) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.f;
}

// Smooth value noise in -1..1.
float Noise(float x) {
  float f = std::floor(x);
  float t = x - f;
  // Flattens the slope at both lattice points, so neighbouring cells join without a kink; t = 0.25
  // becomes 0.15625.
  t = t * t * (3.f - 2.f * t);
  auto i = static_cast<int32_t>(f);
  return Lattice(i) + (Lattice(i + 1) - Lattice(i)) * t;
}

bool Usable(float v) { return std::isfinite(v) && v >= 0.f; }

}  // namespace

void CameraShakeEffect::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  if (!Usable(magnitude) || !Usable(roughness) || !Usable(fadeInTime) || !Usable(fadeOutTime)) {
    Log::Warning("camera shake on '" + name() + "': magnitude, roughness and fade times must be finite and >= 0");
    return;
  }
  if (!isActiveAndEnabled()) return;
  // At the limit the oldest shake, at the front, makes room for the new one.
  if (shakes_.size() >= kMaxShakes) shakes_.erase(shakes_.begin());
  ShakeState s{magnitude, roughness, fadeInTime, fadeOutTime};
  // Starts each shake on its own stretch of noise; the modulo keeps the seed small enough for a
  // float to hold fractions.
  s.seed = static_cast<float>(nextSeed_++ % 1000u) * 97.31f;
  shakes_.push_back(s);
}

void CameraShakeEffect::Shake(float amplitude, float duration) { ShakeOnce(amplitude, 10.f, 0.f, duration); }

void CameraShakeEffect::StopAll() {
  shakes_.clear();
  Apply(Vector3::zero());
}

float CameraShakeEffect::Envelope(const ShakeState& s) {
  // A zero fade-in skips this division, since age starts at 0. With magnitude 2, fade-in 0.5 and
  // fade-out 1, age 1 gives t = 0.5 and strength 1.
  if (s.age < s.fadeIn) return s.magnitude * (s.age / s.fadeIn);
  if (s.fadeOut <= 0.f) return 0.f;
  float t = (s.age - s.fadeIn) / s.fadeOut;
  return t >= 1.f ? 0.f : s.magnitude * (1.f - t);
}

void CameraShakeEffect::Apply(const Vector3& offset) {
  Transform& t = transform();
  // Nobody moved the object since our last write: start from the exact rest position, so that
  // taking the offset off lands exactly where the object was. Otherwise keep the other move.
  Vector3 base = t.localPosition() == written_ ? rest_ : t.localPosition() - applied_;
  Vector3 result = base + offset;
  t.SetLocalPosition(result);
  rest_ = base;
  written_ = result;
  applied_ = offset;
}

void CameraShakeEffect::OnAfterFrame() {
  if (shakes_.empty()) {
    if (applied_ != Vector3::zero()) Apply(Vector3::zero());
    return;
  }
  const TimeState& time = runtime().time();
  float dt = useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  Vector3 sum = Vector3::zero();
  for (ShakeState& s : shakes_) {
    s.age += dt;
    float strength = Envelope(s);
    float x = s.seed + s.age * s.roughness;
    // The added constants sample the noise at different places, so the three axes do not move in
    // step.
    sum += Vector3(Noise(x), Noise(x + 31.7f), Noise(x + 63.1f)) * strength;
  }
  std::erase_if(shakes_, [](const ShakeState& s) { return s.age >= s.fadeIn + s.fadeOut; });
  Apply(Vector3::Scale(sum, positionInfluence));
}

CameraShakeEffect* CameraShakeEffect::Find() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  for (CameraShakeEffect* e : runtime->FindObjectsOfType<CameraShakeEffect>())
    if (e->enabled()) return e;
  return nullptr;
}

}  // namespace engine

using engine::CameraShakeEffect;

ENGINE_REFLECT(CameraShakeEffect) {
  Field("positionInfluence", &CameraShakeEffect::positionInfluence);
  Field("useUnscaledTime", &CameraShakeEffect::useUnscaledTime);
  Method("StopAll", &CameraShakeEffect::StopAll);
  // The cast picks the overload that takes a duration alone and uses amplitude 1.
  Method("Shake", static_cast<void (CameraShakeEffect::*)(float)>(&CameraShakeEffect::Shake));
}
