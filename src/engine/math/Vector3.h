#pragma once
// Three-component vector. World axes: x right, y up, z forward (left-handed), so
// Cross(forward, right) == up and a positive signed angle about up turns clockwise seen from above.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // Component access: 0 is x, 1 is y, anything else is z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  // Component-wise product and quotient.
  constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr Vector3 operator/(const Vector3& o) const { return {x / o.x, y / o.y, z / o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

  constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  constexpr Vector3& operator*=(const Vector3& o) { return *this = *this * o; }
  constexpr Vector3& operator/=(const Vector3& o) { return *this = *this / o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }

  // Exact comparison; use Distance or Approximately for tolerant checks.
  constexpr bool operator==(const Vector3& o) const = default;

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; vectors of length 1e-5 or less give zero.
  Vector3 normalized() const {
    const float m = magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }

  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
  }
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }

  // Moves `current` towards `target` by at most `maxDistanceDelta`, landing exactly on it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // Unsigned angle between the two directions in degrees, 0..180; 0 when either is (near) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle from `from` to `to`, negative when (from x to) points against `axis`; -180..180.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // The vector shortened to at most `maxLength`.
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Component of v along `onNormal` (zero when the normal is zero).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // v with its component along `planeNormal` removed.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  // Mirror of `inDirection` in the plane with the given unit normal.
  static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
  }
  // Critically damped spring per component (see Mathf::SmoothDamp), with the speed limit applied
  // to the vector's length.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity);

  static constexpr float kNormalizeEpsilon = 1e-5f;
};

}  // namespace engine
