/*
 * Builds world-space shapes and measures how far two of them overlap. Collide picks a routine by
 * the two kinds: spheres and capsules become two spheres at the closest points of their centres or
 * inner segments, and a capsule against a box becomes a sphere at the segment point nearest the
 * box, unless the segment reaches into it. The mixed pairs with a box in first place are computed
 * swapped and their normal is negated, so the result still moves the first argument. Box axes must
 * be unit length and perpendicular; nothing here normalises them.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Guards the divisions by a length below: under this limit a direction would be mostly rounding
// noise.
constexpr float kTiny = 1e-12f;  // squared lengths below this count as zero

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Turns the result for (b, a) into the one for (a, b): the depth is the same either way, only the
// push direction reverses.
Contact Flipped(Contact c) {
  c.normal = -c.normal;
  return c;
}

// Radii 1 and 0.5 with centres 1.2 apart give a depth of 0.3; centres 2 apart give -0.5, a gap.
Contact SphereSphere(const Vector3& ca, float ra, const Vector3& cb, float rb) {
  Contact c;
  const Vector3 d = ca - cb;
  const float dist2 = d.sqrMagnitude();
  const float dist = std::sqrt(dist2);
  c.depth = ra + rb - dist;
  // Coinciding centres have no direction between them, so the push goes up instead of dividing by
  // zero.
  c.normal = dist2 > kTiny ? d / dist : Vector3::up();
  return c;
}

// Dot products with the axes undo the box's rotation only because the axes are unit length and
// perpendicular.
Vector3 ToLocal(const WorldShape& box, const Vector3& p) {
  const Vector3 r = p - box.center;
  return {Vector3::Dot(r, box.axes[0]), Vector3::Dot(r, box.axes[1]), Vector3::Dot(r, box.axes[2])};
}

Vector3 ToWorldDirection(const WorldShape& box, const Vector3& v) {
  return box.axes[0] * v.x + box.axes[1] * v.y + box.axes[2] * v.z;
}

Contact SphereBox(const Vector3& center, float radius, const WorldShape& box) {
  const Vector3 local = ToLocal(box, center);
  Vector3 clamped;
  // std::clamp needs low <= high, so half extents must not be negative.
  for (int i = 0; i < 3; ++i) clamped[i] = std::clamp(local[i], -box.half[i], box.half[i]);
  const Vector3 diff = local - clamped;
  const float dist2 = diff.sqrMagnitude();
  Contact c;
  if (dist2 > kTiny) {
    const float dist = std::sqrt(dist2);
    c.depth = radius - dist;
    c.normal = ToWorldDirection(box, diff / dist);
    return c;
  }
  // The centre is inside the box: leave through the nearest face.
  int best = 0;
  float bestDepth = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float d = box.half[i] - std::fabs(local[i]);
    if (d < bestDepth) {
      bestDepth = d;
      best = i;
    }
  }
  // The centre first has to reach the face and then go one radius beyond it: 0.1 from the face
  // with a radius of 0.5 makes 0.6.
  c.depth = bestDepth + radius;
  c.normal = local[best] < 0.f ? -box.axes[best] : box.axes[best];
  return c;
}

Contact CapsuleBox(const WorldShape& capsule, const WorldShape& box) {
  float t = 0.f;
  const float dist2 = SegmentBoxDistanceSq(box, capsule.p0, capsule.p1, t);
  // A segment outside the box touches it first at its closest point, so one sphere there decides
  // the contact.
  if (dist2 > kTiny)
    return SphereBox(Vector3::LerpUnclamped(capsule.p0, capsule.p1, t), capsule.radius, box);
  // The inner segment crosses the box: push out along the box axis that needs the least travel.
  Contact c;
  c.depth = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float a = Vector3::Dot(capsule.p0 - box.center, box.axes[i]);
    const float b = Vector3::Dot(capsule.p1 - box.center, box.axes[i]);
    // The travel that lifts the lower end, radius included, past the positive face; `down` mirrors
    // it. With half 1, radius 0.5 and ends at -0.2 and 2, up is 1.7 and down 3.5, so the push goes
    // along the positive axis.
    const float up = box.half[i] + capsule.radius - std::min(a, b);
    const float down = std::max(a, b) + capsule.radius + box.half[i];
    if (up < c.depth) {
      c.depth = up;
      c.normal = box.axes[i];
    }
    if (down < c.depth) {
      c.depth = down;
      c.normal = -box.axes[i];
    }
  }
  return c;
}

// Separating axis test over the 15 axes of two oriented boxes. The face axes are preferred for the
// push-out direction unless an edge axis is clearly shallower, so that resting boxes are pushed
// straight up.
Contact BoxBox(const WorldShape& a, const WorldShape& b) {
  // Points from b to a, so an axis with a positive dot product already pushes a away from b.
  const Vector3 t = a.center - b.center;
  Contact c;
  c.depth = std::numeric_limits<float>::infinity();
  auto test = [&](Vector3 axis, bool edge) {
    if (edge) {
      const float len2 = axis.sqrMagnitude();
      if (len2 < 1e-6f) return true;  // parallel edges: covered by the face axes
      axis /= std::sqrt(len2);
    }
    // Half the length of the box's shadow on the axis. The boxes overlap on that axis when the two
    // half shadows exceed the distance between the centres.
    const float ra = a.half.x * std::fabs(Vector3::Dot(a.axes[0], axis)) +
                     a.half.y * std::fabs(Vector3::Dot(a.axes[1], axis)) +
                     a.half.z * std::fabs(Vector3::Dot(a.axes[2], axis));
    const float rb = b.half.x * std::fabs(Vector3::Dot(b.axes[0], axis)) +
                     b.half.y * std::fabs(Vector3::Dot(b.axes[1], axis)) +
                     b.half.z * std::fabs(Vector3::Dot(b.axes[2], axis));
    const float dist = Vector3::Dot(t, axis);
    const float overlap = ra + rb - std::fabs(dist);
    // The depth returned here is the gap along this one axis, which may be smaller than the real
    // distance between the boxes.
    if (overlap < -kContactTolerance) {  // a separating axis: no need to look further
      c.depth = overlap;
      c.normal = dist < 0.f ? -axis : axis;
      return false;
    }
    // After a face depth of 0.5 an edge axis must come in below 0.4749 to replace it.
    const bool better = edge ? overlap < c.depth * 0.95f - 1e-4f : overlap < c.depth;
    if (better) {
      c.depth = overlap;
      c.normal = dist < 0.f ? -axis : axis;
    }
    return true;
  };
  // The face axes have to run before the edges: the edge comparison needs a finite depth to beat.
  // On equal depths the earlier axis stays.
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes[i], false)) return c;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axes[i], false)) return c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(Vector3::Cross(a.axes[i], b.axes[j]), true)) return c;
  return c;
}

}  // namespace

// --- WorldShape -----------------------------------------------------------------------------------

WorldShape WorldShape::Box(const Vector3& center, const Vector3& halfExtents, const Vector3& axisX,
                           const Vector3& axisY, const Vector3& axisZ) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.half = halfExtents;
  s.axes[0] = axisX;
  s.axes[1] = axisY;
  s.axes[2] = axisZ;
  return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Capsule(const Vector3& p0, const Vector3& p1, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  // Only the midpoint for callers; the capsule tests and bounds work from p0 and p1.
  s.center = (p0 + p1) * 0.5f;
  s.p0 = p0;
  s.p1 = p1;
  s.radius = radius;
  return s;
}

Aabb WorldShape::bounds() const {
  switch (kind) {
    case ShapeKind::Box: {
      Vector3 extent;
      // Each box axis adds its share of reach along world axis i. A box with half extents 1 turned
      // 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
      for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(axes[0][i]) * half.x + std::fabs(axes[1][i]) * half.y +
                    std::fabs(axes[2][i]) * half.z;
      return {center - extent, center + extent};
    }
    case ShapeKind::Sphere: {
      const Vector3 r{radius, radius, radius};
      return {center - r, center + r};
    }
    case ShapeKind::Capsule: {
      const Vector3 r{radius, radius, radius};
      return {Vector3::Min(p0, p1) - r, Vector3::Max(p0, p1) + r};
    }
  }
  return {center, center};
}

// Checks the fields that the kind uses. Such shapes must be kept out before Collide: with a NaN
// centre each comparison in BoxBox fails and the depth stays infinite, which reads as an overlap.
bool WorldShape::finite() const {
  switch (kind) {
    case ShapeKind::Box:
      return Finite(center) && Finite(half) && Finite(axes[0]) && Finite(axes[1]) && Finite(axes[2]);
    case ShapeKind::Sphere: return Finite(center) && std::isfinite(radius);
    case ShapeKind::Capsule: return Finite(p0) && Finite(p1) && std::isfinite(radius);
  }
  return false;
}

// Moves the positions of all kinds without a switch; the fields a kind does not use are shifted
// harmlessly.
void WorldShape::Translate(const Vector3& delta) {
  center += delta;
  p0 += delta;
  p1 += delta;
}

// --- tests ----------------------------------------------------------------------------------------

Contact Collide(const WorldShape& a, const WorldShape& b) {
  using K = ShapeKind;
  switch (a.kind) {
    case K::Sphere:
      switch (b.kind) {
        case K::Sphere: return SphereSphere(a.center, a.radius, b.center, b.radius);
        case K::Box: return SphereBox(a.center, a.radius, b);
        case K::Capsule:
          // The capsule acts as a sphere placed at the segment point nearest the other centre.
          return SphereSphere(a.center, a.radius, ClosestPointOnSegment(b.p0, b.p1, a.center), b.radius);
      }
      break;
    case K::Box:
      switch (b.kind) {
        case K::Box: return BoxBox(a, b);
        case K::Sphere: return Flipped(SphereBox(b.center, b.radius, a));
        case K::Capsule: return Flipped(CapsuleBox(b, a));
      }
      break;
    case K::Capsule:
      switch (b.kind) {
        case K::Sphere:
          return SphereSphere(ClosestPointOnSegment(a.p0, a.p1, b.center), a.radius, b.center, b.radius);
        case K::Box: return CapsuleBox(a, b);
        case K::Capsule: {
          float s = 0.f, t = 0.f;
          // s and t come back as the parameters of the two closest points, where the spheres are
          // then placed.
          SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1, s, t);
          return SphereSphere(Vector3::LerpUnclamped(a.p0, a.p1, s), a.radius,
                              Vector3::LerpUnclamped(b.p0, b.p1, t), b.radius);
        }
      }
      break;
  }
  // Reached only for a kind outside the enum's three values; minus infinity never counts as
  // touching.
  return Contact{-std::numeric_limits<float>::infinity(), Vector3::up()};
}

Vector3 ClosestPointOnSegment(const Vector3& p0, const Vector3& p1, const Vector3& point) {
  const Vector3 d = p1 - p0;
  const float len2 = d.sqrMagnitude();
  // A capsule whose segment has shrunk to a point ends up here, which avoids dividing by zero.
  if (len2 <= kTiny) return p0;
  // For a segment from x = 0 to 4 and a point at x = 5, 20 / 16 = 1.25 is clamped to 1, the far
  // end.
  const float t = std::clamp(Vector3::Dot(point - p0, d) / len2, 0.f, 1.f);
  return p0 + d * t;
}

float SegmentSegmentDistanceSq(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                               const Vector3& q1, float& s, float& t) {
  const Vector3 d1 = p1 - p0;
  const Vector3 d2 = q1 - q0;
  const Vector3 r = p0 - q0;
  const float a = d1.sqrMagnitude();
  const float e = d2.sqrMagnitude();
  const float f = Vector3::Dot(d2, r);
  // Segments without length are handled first, because a and e are divisors further down.
  if (a <= kTiny && e <= kTiny) {
    s = t = 0.f;
  } else if (a <= kTiny) {
    s = 0.f;
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = Vector3::Dot(d1, r);
    if (e <= kTiny) {
      t = 0.f;
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = Vector3::Dot(d1, d2);
      const float denom = a * e - b * b;
      // Near-parallel segments have no single closest pair, so s starts at 0 and t follows from
      // it. The limit scales with a * e, which makes it depend on the angle and not on the
      // lengths.
      s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      // The best t for this s. If it falls off the second segment, that end is the closest point
      // and s is projected again from it.
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const Vector3 diff = (p0 + d1 * s) - (q0 + d2 * t);
  return diff.sqrMagnitude();
}

// A point inside the box comes back unchanged, up to rounding, since no coordinate is clamped.
Vector3 ClosestPointOnBox(const WorldShape& box, const Vector3& point) {
  const Vector3 local = ToLocal(box, point);
  Vector3 out = box.center;
  for (int i = 0; i < 3; ++i) out += box.axes[i] * std::clamp(local[i], -box.half[i], box.half[i]);
  return out;
}

float SegmentBoxDistanceSq(const WorldShape& box, const Vector3& p0, const Vector3& p1, float& t) {
  const Vector3 a = ToLocal(box, p0);
  const Vector3 d = ToLocal(box, p1) - a;
  // Parameters where the segment crosses a slab plane split it into pieces on which every axis is
  // either inside its slab or beyond one fixed face.
  float cuts[8];
  // Eight slots are enough: both ends plus at most two crossings for each of three axes.
  int n = 0;
  cuts[n++] = 0.f;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to the slab never crosses its planes, and dividing by d[i] would blow up.
    if (std::fabs(d[i]) <= 1e-12f) continue;
    for (float bound : {-box.half[i], box.half[i]}) {
      const float c = (bound - a[i]) / d[i];
      if (c > 0.f && c < 1.f) cuts[n++] = c;
    }
  }
  cuts[n++] = 1.f;
  std::sort(cuts, cuts + n);

  float best = std::numeric_limits<float>::infinity();
  t = 0.f;
  for (int k = 0; k + 1 < n; ++k) {
    const float lo = cuts[k];
    const float hi = cuts[k + 1];
    // No plane is crossed within a piece, so its midpoint tells the side for the whole piece.
    const float mid = 0.5f * (lo + hi);
    // Squared distance on this piece: qa t^2 + qb t + qc.
    float qa = 0.f, qb = 0.f, qc = 0.f;
    for (int i = 0; i < 3; ++i) {
      const float x = a[i] + d[i] * mid;
      float bound;
      if (x > box.half[i])
        bound = box.half[i];
      else if (x < -box.half[i])
        bound = -box.half[i];
      else
        continue;
      // With half 1, a = 3 and d = -4 on one axis and the others inside, the piece 0 to 0.5 gives
      // 16, -16 and 4; the minimum lies at 0.5 with distance 0.
      const float off = a[i] - bound;
      qa += d[i] * d[i];
      qb += 2.f * d[i] * off;
      qc += off * off;
    }
    float tm = lo;
    if (qa > 0.f) tm = std::clamp(-qb / (2.f * qa), lo, hi);
    // Rounding can push the quadratic slightly below zero.
    const float value = std::max(0.f, (qa * tm + qb) * tm + qc);
    // Of equal minima the one with the lowest t is kept.
    if (value < best) {
      best = value;
      t = tm;
    }
  }
  return best;
}

}  // namespace engine
