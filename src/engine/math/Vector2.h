#pragma once
// Two-component vector: x right, y up (screen and UI positions, joystick values).
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}
  // Drops z.
  explicit constexpr Vector2(const Vector3& v) : x(v.x), y(v.y) {}
  // Widens with z = 0.
  constexpr Vector3 ToVector3() const { return {x, y, 0.0f}; }

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  // Component access: 0 is x, anything else is y.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
  constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  friend constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

  constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  constexpr Vector2& operator*=(const Vector2& o) { return *this = *this * o; }
  constexpr Vector2& operator/=(const Vector2& o) { return *this = *this / o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }

  // Exact comparison.
  constexpr bool operator==(const Vector2& o) const = default;

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; vectors of length 1e-5 or less give zero.
  Vector2 normalized() const {
    const float m = magnitude();
    return m > Vector3::kNormalizeEpsilon ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Moves `current` towards `target` by at most `maxDistanceDelta`, landing exactly on it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // The vector shortened to at most `maxLength`.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // Unsigned angle in degrees (0..180); 0 when either vector is (near) zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Angle from `from` to `to`, positive counter-clockwise (from +x towards +y); -180..180.
  static float SignedAngle(const Vector2& from, const Vector2& to);
};

}  // namespace engine
