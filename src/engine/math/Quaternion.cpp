#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Degrees brought into [0, 360); -0 and values that round up to 360 become 0.
float WrapDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

// Quaternion of the rotation whose matrix has the columns r, u and f (orthonormal).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const double m00 = r.x, m10 = r.y, m20 = r.z;
  const double m01 = u.x, m11 = u.y, m21 = u.z;
  const double m02 = f.x, m12 = f.y, m22 = f.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  // Divide by the largest of the four diagonal terms for precision.
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Quaternion::Normalize(Quaternion(static_cast<float>(qx), static_cast<float>(qy),
                                          static_cast<float>(qz), static_cast<float>(qw)));
}

}  // namespace

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const double d = std::fabs(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                             static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w);
  if (d >= 1.0 - 1e-7) return 0.0f;
  return static_cast<float>(2.0 * std::acos(d) * kRadToDeg);
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  const double hx = x * 0.5 * kDegToRad, hy = y * 0.5 * kDegToRad, hz = z * 0.5 * kDegToRad;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz expanded, with qx = (sx,0,0,cx), qy = (0,sy,0,cy), qz = (0,0,sz,cz).
  return {static_cast<float>(cy * sx * cz + sy * cx * sz),
          static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz),
          static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
  const double r02 = 2.0 * (x * z + w * y);
  const double r22 = 1.0 - 2.0 * (x * x + y * y);
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double r12 = 2.0 * (y * z - w * x);
  const double r00 = 1.0 - 2.0 * (y * y + z * z);
  const double r20 = 2.0 * (x * z - w * y);

  const double cosX = std::sqrt(r10 * r10 + r11 * r11);
  const double ax = std::atan2(-r12, cosX);
  double ay, az;
  // At the poles y and z turn about the same axis and only their combination is defined, so z is
  // read as 0. Away from them the decomposition (in double) reproduces the rotation even when
  // float noise shifts y and z a little; the threshold sits just above that noise, where
  // dropping z costs at most about 1e-5 radians.
  if (cosX > 1e-5) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    ay = std::atan2(-r20, r00);
    az = 0.0;
  }
  return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
  const double ax = axis.x, ay = axis.y, az = axis.z;
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  if (len < 1e-12) return identity();
  const double half = angleDegrees * 0.5 * kDegToRad;
  const double s = std::sin(half) / len;
  return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
          static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  const Quaternion q = normalized();
  const double vx = q.x, vy = q.y, vz = q.z;
  const double s = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (s < 1e-9) {
    angleDegrees = 0.0f;
    axis = Vector3::right();
    return;
  }
  angleDegrees = static_cast<float>(2.0 * std::atan2(s, static_cast<double>(q.w)) * kRadToDeg);
  axis = {static_cast<float>(vx / s), static_cast<float>(vy / s), static_cast<float>(vz / s)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  const Vector3 upDir = upwards.normalized();
  const Vector3 side = Vector3::Cross(upDir, f);
  if (side.sqrMagnitude() < 1e-12f) {
    // No usable up: take the shortest turn of forward onto f.
    return FromToRotation(Vector3::forward(), f);
  }
  const Vector3 r = side.normalized();
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (la <= Vector3::kNormalizeEpsilon || lb <= Vector3::kNormalizeEpsilon) return identity();
  for (int i = 0; i < 3; ++i) a[i] /= la, b[i] /= lb;
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  const double s = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  if (s < 1e-9) {
    if (d > 0.0) return identity();
    // Opposite: half turn about an axis perpendicular to `from`. For forward and back that axis
    // is up, so turning around keeps a standing object upright.
    const Vector3 dir{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
    Vector3 axis = Vector3::Cross(dir, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(dir, Vector3::up());
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // The angle from atan2 stays accurate for nearly parallel and nearly opposite directions.
  const double half = 0.5 * std::atan2(s, d);
  const double k = std::sin(half) / s;
  return {static_cast<float>(c[0] * k), static_cast<float>(c[1] * k), static_cast<float>(c[2] * k),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  double d = static_cast<double>(a.x) * bx + static_cast<double>(a.y) * by +
             static_cast<double>(a.z) * bz + static_cast<double>(a.w) * bw;
  if (d < 0.0) {
    // q and -q are the same rotation; pick the one on the shorter arc.
    bx = -bx, by = -by, bz = -bz, bw = -bw;
    d = -d;
  }
  double wa, wb;
  if (d > 0.9999) {
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(d);
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalize({static_cast<float>(wa * a.x + wb * bx), static_cast<float>(wa * a.y + wb * by),
                    static_cast<float>(wa * a.z + wb * bz),
                    static_cast<float>(wa * a.w + wb * bw)});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float wa = 1.0f - t, wb = t * sign;
  return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                    wa * a.w + wb * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  const float t = maxDegreesDelta / angle;
  if (t >= 1.0f) return to;
  return SlerpUnclamped(from, to, t);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (!(n > 0.0f)) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const double n = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                             static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
  if (!(n > 1e-12) || !std::isfinite(n)) return identity();
  return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
          static_cast<float>(q.w / n)};
}

}  // namespace engine
