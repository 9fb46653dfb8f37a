#pragma once
// World-space collision shapes and the overlap maths between them: oriented boxes, spheres and
// capsules (a segment swept by a radius). Every test returns a Contact whose depth tells how far
// the two shapes overlap (negative when they are apart) and whose normal is the direction in
// which to move the first shape to separate it from the second.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

struct Aabb {
  Vector3 min;
  Vector3 max;

  bool Overlaps(const Aabb& o, float tolerance = 0.f) const {
    return min.x <= o.max.x + tolerance && o.min.x <= max.x + tolerance &&
           min.y <= o.max.y + tolerance && o.min.y <= max.y + tolerance &&
           min.z <= o.max.z + tolerance && o.min.z <= max.z + tolerance;
  }
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  // Box: centre, unit axes and half extents along them. Sphere: centre and radius.
  Vector3 center;
  Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  Vector3 half;
  // Capsule: the end points of its inner segment, and the radius (spheres use it too).
  Vector3 p0;
  Vector3 p1;
  float radius = 0.f;

  static WorldShape Box(const Vector3& center, const Vector3& halfExtents,
                        const Vector3& axisX = Vector3::right(), const Vector3& axisY = Vector3::up(),
                        const Vector3& axisZ = Vector3::forward());
  static WorldShape Sphere(const Vector3& center, float radius);
  static WorldShape Capsule(const Vector3& p0, const Vector3& p1, float radius);

  Aabb bounds() const;
  // Every coordinate and extent is finite (shapes built from bad values are left out).
  bool finite() const;
  void Translate(const Vector3& delta);
};

struct Contact {
  float depth = 0.f;        // > 0: overlap along `normal`; < 0: the shapes are apart
  Vector3 normal = Vector3::up();  // unit; moves the first shape out of the second

  bool Overlapping(float tolerance) const { return depth >= -tolerance; }
};

// Shapes closer than this count as touching, so that a body resting exactly on a surface keeps
// its contact despite float rounding.
inline constexpr float kContactTolerance = 1e-4f;

// The overlap of `a` with `b`. Overlap decisions are exact (up to the tolerance); the depth and
// normal for deeply interpenetrating shapes follow the axis of least penetration.
Contact Collide(const WorldShape& a, const WorldShape& b);
inline bool Overlap(const WorldShape& a, const WorldShape& b, float tolerance = kContactTolerance) {
  return Collide(a, b).Overlapping(tolerance);
}

// --- building blocks (exposed for tests) ---
Vector3 ClosestPointOnSegment(const Vector3& p0, const Vector3& p1, const Vector3& point);
// Squared distance between segments p0-p1 and q0-q1, with the parameters of the closest points.
float SegmentSegmentDistanceSq(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                               const Vector3& q1, float& s, float& t);
Vector3 ClosestPointOnBox(const WorldShape& box, const Vector3& point);
// Squared distance between segment p0-p1 and a box, with the parameter of the segment's closest
// point. Exact: the squared distance is a piecewise quadratic of the parameter, minimised piece
// by piece.
float SegmentBoxDistanceSq(const WorldShape& box, const Vector3& p0, const Vector3& p1, float& t);

}  // namespace engine
