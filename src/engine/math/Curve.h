#pragma once
// A curve keyed by time: between two keys the value follows a cubic Hermite segment shaped by the
// left key's out-tangent and the right key's in-tangent; before the first key and after the last
// the value stays at that key's value. Tweens, attack speeds and motion profiles use it.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per unit of time) arriving at and leaving the key. An infinite out-tangent
  // holds the key's value until the next key (a step).
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time, float value, float inTangent = 0, float outTangent = 0)
      : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys in any order; keys with a non-finite time or value, or a time already taken, are
  // dropped with a warning.
  explicit Curve(const std::vector<Keyframe>& keys);

  // Straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and end: flat tangents at both keys.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  // The same value everywhere (keys at t0 and t1).
  static Curve Constant(float t0, float t1, float value);

  // Inserts a key in time order and returns its index, or -1 when a key with that time exists or
  // the key is not finite (a warning is logged for non-finite keys). A NaN tangent counts as 0.
  int AddKey(const Keyframe& key);
  // A key with flat tangents.
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
  // Removes the key at `index`; out-of-range indices are ignored.
  void RemoveKey(int index);
  void Clear() { keys_.clear(); }

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  bool operator==(const Curve&) const = default;

 private:
  std::vector<Keyframe> keys_;  // sorted by time, times distinct
};

}  // namespace engine
