#pragma once
// Scalar helpers used across the engine and the game: clamping, interpolation, angle wrapping
// and rounding. Angles are in degrees unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float; "greater than Epsilon" means "not exactly zero".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
constexpr int Abs(int v) { return v < 0 ? -v : v; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// Sign of v; zero counts as positive.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where `value` lies between a and b as 0..1 (clamped); 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Moves `current` towards `target` by at most `maxDelta` (a negative step moves away).
constexpr float MoveTowards(float current, float target, float maxDelta) {
  return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length). A non-positive length gives 0.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on `length` for tiny negative t.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

// Bounces t back and forth between 0 and length.
inline float PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = Repeat(t, length * 2.0f);
  return length - Abs(r - length);
}

// Angle wrapped into [0, 360).
inline float WrapAngle(float degrees) { return Repeat(degrees, 360.0f); }

// Shortest difference from `current` to `target`, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Interpolates between two angles along the shorter way round (t clamped).
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// MoveTowards for angles: takes the shorter way round and lands exactly on `target`.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// True when a and b differ by no more than a small relative tolerance.
inline bool Approximately(float a, float b) {
  return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), 8.0f * Epsilon) || a == b;
}

// Critically damped spring towards `target`: reaches it in about `smoothTime` seconds without
// passing it. `velocity` carries the spring's state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// SmoothDamp for angles, along the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = Infinity);

inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float v, float p) { return std::pow(v, p); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Asin(float v) { return std::asin(v); }
inline float Acos(float v) { return std::acos(v); }
inline float Atan(float v) { return std::atan(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Exp(float v) { return std::exp(v); }
inline float Log(float v) { return std::log(v); }
inline float Log10(float v) { return std::log10(v); }

// Rounding halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline float Round(float v) { return std::nearbyint(v); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }

// Conversions to int saturate at the int range; NaN gives 0.
int ToIntSaturated(float v);
inline int RoundToInt(float v) { return ToIntSaturated(Round(v)); }
inline int FloorToInt(float v) { return ToIntSaturated(std::floor(v)); }
inline int CeilToInt(float v) { return ToIntSaturated(std::ceil(v)); }

}  // namespace engine::Mathf
