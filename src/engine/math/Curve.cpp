/*
 * Builds and samples a curve held as a sorted list of keys. The constructor and the factory
 * functions all insert through AddKey, which keeps times finite, distinct and ascending. Evaluate
 * relies on that order for its binary search and on the distinct times for a non-zero segment
 * length.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Curve::Curve(const std::vector<Keyframe>& keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // With t0 == t1 the slope falls back to 0 and the second key is refused as a duplicate, leaving
  // a constant v0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  Curve c;
  c.AddKey({t0, v0, slope, slope});
  c.AddKey({t1, v1, slope, slope});
  return c;
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  Curve c;
  c.AddKey({t0, v0, 0.0f, 0.0f});
  c.AddKey({t1, v1, 0.0f, 0.0f});
  return c;
}

Curve Curve::Constant(float t0, float t1, float value) { return EaseInOut(t0, value, t1, value); }

int Curve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
    Log::Warning("Curve: key with a non-finite time or value dropped");
    return -1;
  }
  Keyframe k = key;
  // Only NaN is replaced; infinite tangents stay because Evaluate reads them as steps.
  if (std::isnan(k.inTangent)) k.inTangent = 0.0f;
  if (std::isnan(k.outTangent)) k.outTangent = 0.0f;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                             [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) return -1;
  it = keys_.insert(it, k);
  // The index holds only until the next insertion or removal before it.
  return static_cast<int>(it - keys_.begin());
}

void Curve::RemoveKey(int index) {
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) return;
  keys_.erase(keys_.begin() + index);
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (std::isnan(time)) return keys_.front().value;
  if (time <= keys_.front().time) return keys_.front().value;
  // Past these checks the time lies strictly between the first and last keys, so the search below
  // finds a key with a neighbour on its left.
  if (time >= keys_.back().time) return keys_.back().value;

  // First key strictly after `time`; the segment is [hi - 1, hi].
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& a) { return t < a.time; });
  const Keyframe& k0 = *(hi - 1);
  const Keyframe& k1 = *hi;
  // An infinite tangent on either side of the segment makes it a step; it would otherwise put
  // infinity or NaN into the sum.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt rescales them to the 0..1 segment. With flat keys
  // (0, 0) and (2, 10), time 0.5 gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
