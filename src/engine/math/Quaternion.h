#pragma once
// Rotation as a unit quaternion. Angles are in degrees. With the axes of Vector3 (x right, y up,
// z forward), AngleAxis(90, up) * forward == right: positive angles about up turn clockwise seen
// from above. Euler angles (x, y, z) turn z about the z axis first, then x, then y.
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Composition: (a * b) * v == a * (b * v), so b is applied first.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates a vector.
  constexpr Vector3 operator*(const Vector3& v) const {
    // v + 2w (q x v) + 2 q x (q x v), with q the vector part.
    const Vector3 q{x, y, z};
    const Vector3 t = 2.0f * Vector3::Cross(q, v);
    return v + w * t + Vector3::Cross(q, t);
  }
  constexpr Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }

  // Exact component comparison. Two quaternions can describe the same rotation without being
  // equal (q and -q); compare rotations with Angle.
  constexpr bool operator==(const Quaternion& o) const = default;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees (0..180) of the rotation that takes a to b.
  static float Angle(const Quaternion& a, const Quaternion& b);

  // Rotation made from Euler angles in degrees: z about z, then x about x, then y about y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Euler angles of this rotation, each in [0, 360). At the poles (x = 90 or 270) the z angle is
  // folded into y and read back as 0.
  Vector3 eulerAngles() const;

  // Rotation of `angleDegrees` about `axis` (the axis need not be unit; zero gives identity).
  static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
  // Angle in degrees (0..360) and unit axis of this rotation; identity gives 0 about x.
  void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

  // Rotation that turns forward to `forward` and keeps the turned up as close to `upwards` as
  // possible. A zero forward gives identity; a forward parallel to `upwards` gives the shortest
  // rotation from forward to it.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
  // Shortest rotation taking direction `from` to direction `to`; opposite directions give a half
  // turn about an axis perpendicular to `from`. A zero vector gives identity.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  // Spherical interpolation along the shorter arc; Slerp clamps t to 0..1.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc; Lerp clamps t to 0..1.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns `from` towards `to` by at most `maxDegreesDelta`, landing exactly on `to`.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);

  static Quaternion Inverse(const Quaternion& q);
  // Unit-length copy; a (near) zero quaternion gives identity.
  Quaternion normalized() const { return Normalize(*this); }
  static Quaternion Normalize(const Quaternion& q);
};

}  // namespace engine
