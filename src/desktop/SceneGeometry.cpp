/*
 * Turns the objects of a runtime into a flat list of coloured window polygons, ordered for
 * painting from back to front. BuildSceneDrawList makes a Projector from the camera and runs a
 * Builder, which picks a light and then visits each object for its renderers, solid boxes,
 * particles and shadow. The shape methods compute world points, project them and pass them to
 * AddScreenPolygon, the one place that appends to the list. There is no depth buffer: what covers
 * what depends on the layer and on one depth per polygon, which is why large faces are cut into
 * tiles.
 */
#include "desktop/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "desktop/UiLayout.h"
#include "engine/anim/StateMachine.h"
#include "engine/effects/Camera.h"
#include "engine/effects/Light.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/ProjectedShadow.h"
#include "engine/effects/Renderer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace desktop {

using engine::Color;
using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace {

// With at most 24 tiles a side, faces longer than 48 units get larger tiles instead of more of
// them.
constexpr float kTileSize = 2.f;       // world units per floor tile
constexpr int kMaxTilesPerSide = 24;
constexpr int kCircleSegments = 20;
constexpr int kCylinderSegments = 16;
constexpr size_t kMaxParticleDiscs = 16;
constexpr float kAmbient = 0.5f;        // light on faces turned away from the light
constexpr float kFallbackShadowSize = 1.f;
constexpr float kFallbackShadowOpacity = 0.35f;
constexpr float kOffscreenMargin = 4.f;  // pixels

// An object whose own state machine (or an ancestor's) is in a hiding state ("Off", "Hidden",
// ...) is not drawn: a fighter's shield or hand shows only while its machine says "On".
bool HiddenByStateMachine(const Object& o) {
  // Goes up through the parents, so one hidden ancestor hides everything below it. Only layer 0
  // counts, and an object without an enabled machine has no say.
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    const auto* machine = t->object().GetComponent<engine::StateMachine>();
    if (!machine || !machine->enabled() || machine->layerCount() < 1) continue;
    const engine::StateInfo info = machine->GetCurrentStateInfo(0);
    if (info.valid() && VisibilityOfState(info.name) == StateVisibility::Hidden) return true;
  }
  return false;
}

// The drawn colour with the material's glow ("_EmissionColor") added, as a lit sword shows.
Color WithEmission(const engine::Renderer& r) {
  Color c = r.DrawColor();
  const engine::Material* m = r.activeMaterial();
  if (!m || !m->HasColor("_EmissionColor")) return c;
  const Color e = m->GetColor("_EmissionColor");
  // Each channel is capped at 1, so 0.6 plus a glow of 0.7 shows as 1. Alpha stays that of the
  // drawn colour, so a glow does not make a faded object more solid.
  return {std::clamp(c.r + e.r, 0.f, 1.f), std::clamp(c.g + e.g, 0.f, 1.f), std::clamp(c.b + e.b, 0.f, 1.f), c.a};
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Color Shade(const Color& c, float f) {
  return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}

// Alpha is taken from the first colour, so mixing towards white keeps transparency unchanged.
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

float AbsMax(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Deterministic 0..1 values for particle placement.
float Hash01(uint32_t n) {
  n ^= n >> 16;
  n *= 0x7feb352dU;
  n ^= n >> 15;
  n *= 0x846ca68bU;
  n ^= n >> 16;
  // 24 bits fit a float exactly, so the division gives 0 to 1 with both ends possible.
  return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// The nearest object upwards that has a Body, or the root if there is none. The many parts of one
// figure thus report a single name to inView.
const Object* Owner(const Object& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (t->object().GetComponent<engine::Body>()) return &t->object();
  const engine::Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  return &t->object();
}

// Static means that neither the object nor an ancestor has a Body. It decides what may be ground
// and what can receive a shadow.
bool IsStatic(const Object& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (t->object().GetComponent<engine::Body>()) return false;
  return true;
}

// Collects the polygons of one frame. It keeps references to the runtime, the projector and the
// output list, so all three must outlive it.
class Builder {
 public:
  Builder(const engine::Runtime& runtime, const Projector& projector, SceneDrawList& out)
      : runtime_(runtime), p_(projector), out_(out) {
    // The default light direction and tint are set before the constructor body runs, so FindLight
    // only has to replace them when it finds something usable.
    FindLight();
  }

  void Build() {
    for (const auto& holder : runtime_.objects()) {
      const Object& o = *holder;
      if (!o.activeInHierarchy() || o.destroyPending() || HiddenByStateMachine(o)) continue;
      bool hasRenderer = false;
      for (const engine::Renderer* r : o.GetComponents<engine::Renderer>()) {
        hasRenderer = true;
        if (r->enabled()) AddRenderer(o, *r);
      }
      // Scenery that has only a collision box would otherwise be invisible, so its solid boxes are
      // drawn. Triggers are left out, and so are objects with a renderer, even a disabled one.
      if (!hasRenderer && !o.GetComponent<engine::ParticleSystem>() && IsStatic(o))
        for (const engine::BoxVolume* v : o.GetComponents<engine::BoxVolume>())
          if (v->enabled() && !v->isTrigger) AddBoxVolume(o, *v);
      for (const engine::ParticleSystem* ps : o.GetComponents<engine::ParticleSystem>())
        if (ps->enabled() && ps->particleCount() > 0) AddParticles(o, *ps);
      // An enabled shadow component sets the shadow's direction, size and opacity. Without one, an
      // object that has both a Body and a renderer gets a default blob straight below it.
      if (const auto* shadow = o.GetComponent<engine::ProjectedShadow>(); shadow && shadow->enabled())
        AddShadow(o.transform().position(), shadow->LightDirection(), shadow->size, shadow->opacity);
      else if (o.GetComponent<engine::Body>() && hasRenderer)
        AddShadow(o.transform().position(), Vector3::down(), kFallbackShadowSize, kFallbackShadowOpacity);
    }
    // Lower layers come first, and within a layer the farthest polygon. The sort must be stable:
    // parts of one shape with equal depth keep the order in which they were added, outline before
    // body.
    std::stable_sort(out_.polygons.begin(), out_.polygons.end(), [](const ScenePolygon& a, const ScenePolygon& b) {
      return a.layer != b.layer ? a.layer < b.layer : a.depth > b.depth;
    });
    // std::unique drops only neighbouring duplicates, so the names have to be sorted first.
    std::sort(out_.inView.begin(), out_.inView.end());
    out_.inView.erase(std::unique(out_.inView.begin(), out_.inView.end()), out_.inView.end());
  }

 private:
  void FindLight() {
    const engine::Light* best = nullptr;
    for (const engine::Light* l : runtime_.FindObjectsOfType<engine::Light>()) {
      if (!l->enabled() || l->type != engine::LightType::Directional) continue;
      // The first enabled directional light is taken, until one tagged MainLight replaces it.
      // Among several tagged lights the first one found stays.
      if (!best || (l->CompareTag("MainLight") && !best->CompareTag("MainLight"))) best = l;
    }
    if (best) {
      Vector3 f = best->transform().forward();
      // A zero or non-finite direction cannot be normalised, so the default is kept, though the
      // light's colour still applies.
      if (Finite(f) && f.magnitude() > 1e-5f) lightDir_ = f.normalized();
      tint_ = best->color;
    }
  }

  float Lit(const Vector3& normal) const {
    // lightDir_ is the way the light travels, hence the minus. A face square to the light gets 1,
    // one at 60 degrees 0.75, and one edge-on or turned away 0.5.
    const float d = std::max(0.f, Vector3::Dot(normal, -lightDir_));
    return kAmbient + (1.f - kAmbient) * d;
  }

  Color LightTint(const Color& c) const {
    // Only a quarter of each channel follows the light. White light changes nothing, and a pure
    // red one leaves green and blue at 75 percent.
    return {c.r * (0.75f + 0.25f * tint_.r), c.g * (0.75f + 0.25f * tint_.g), c.b * (0.75f + 0.25f * tint_.b), c.a};
  }

  bool Facing(const Vector3& normal, const Vector3& point) const {
    // Orthographic view rays are parallel, so the camera's forward direction serves for every
    // point. In perspective the ray from the point to the camera decides.
    if (p_.orthographic()) return Vector3::Dot(normal, p_.forward()) < 0.f;
    return Vector3::Dot(normal, p_.position() - point) > 0.f;
  }

  // Clips a world polygon to the near plane, projects it and adds it; false when nothing shows.
  bool AddWorldPolygon(const std::vector<Vector3>& world, const Color& color, int layer, float depth) {
    if (color.a <= 0.002f) return false;
    const float near = p_.nearPlane();
    std::vector<Vector3> view;
    view.reserve(world.size());
    for (const Vector3& w : world) view.push_back(p_.ToView(w));
    std::vector<Vector3> clipped;
    clipped.reserve(view.size() + 2);
    // Walks the edges, keeping corners in front of the near plane and adding a point where an edge
    // crosses it. With near at 0.3, an edge from depth 0.1 to 0.5 is cut at t = 0.5. A triangle
    // with one corner behind becomes a four-cornered polygon. Projecting uncut corners from behind
    // the camera would throw them to false places.
    for (size_t i = 0; i < view.size(); ++i) {
      const Vector3& a = view[i];
      const Vector3& b = view[(i + 1) % view.size()];
      const bool ina = a.z >= near, inb = b.z >= near;
      if (ina) clipped.push_back(a);
      if (ina != inb) {
        // The two ends lie on different sides of the plane, so their depths differ and the divisor
        // is not zero.
        const float t = (near - a.z) / (b.z - a.z);
        clipped.push_back(a + (b - a) * t);
      }
    }
    if (clipped.size() < 3) return false;
    std::vector<Vector2> points;
    points.reserve(clipped.size());
    for (const Vector3& v : clipped) points.push_back(p_.ToWindow(v));
    return AddScreenPolygon(std::move(points), color, layer, depth);
  }

  bool AddScreenPolygon(std::vector<Vector2> points, const Color& color, int layer, float depth) {
    if (points.size() < 3 || color.a <= 0.002f) return false;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Vector2& q : points) {
      // One non-finite point rejects the whole polygon, which keeps such values out of the bounds
      // test and the list.
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const float w = static_cast<float>(p_.width()), h = static_cast<float>(p_.height());
    // Tests only the bounding box and cuts nothing, so a polygon partly outside the window is
    // passed on whole.
    if (maxX < -kOffscreenMargin || minX > w + kOffscreenMargin || maxY < -kOffscreenMargin ||
        minY > h + kOffscreenMargin)
      return false;
    out_.polygons.push_back({std::move(points), color, depth, layer});
    return true;
  }

  // Straight distance from the camera, not depth along the view axis. Sorting compares these
  // values, so all polygons must use the same measure.
  float Depth(const Vector3& world) const { return (world - p_.position()).magnitude(); }

  // May add the same name several times; Build removes the repeats at the end.
  void MarkInView(const Object& o) { out_.inView.push_back(Owner(o)->name); }

  void AddRenderer(const Object& o, const engine::Renderer& r) {
    const Color color = LightTint(WithEmission(r));
    bool shown = false;
    switch (r.shape) {
      case engine::PrimitiveShape::Box: shown = AddBox(o, r.offset, r.size, color); break;
      case engine::PrimitiveShape::Sphere: shown = AddSphere(o, r.offset, r.size, color); break;
      case engine::PrimitiveShape::Capsule: shown = AddCapsule(o, r.offset, r.size, color); break;
      case engine::PrimitiveShape::Cylinder: shown = AddCylinder(o, r.offset, r.size, color); break;
      case engine::PrimitiveShape::Plane: shown = AddPlane(o, r.offset, r.size, color); break;
      case engine::PrimitiveShape::Limb:
        // A limb takes its ends from the object and its child, so the renderer's offset plays no
        // part.
        shown = AddLimb(o, r.size, color);
        if (shown) ++out_.limbs;
        break;
      case engine::PrimitiveShape::None: break;
    }
    if (shown) MarkInView(o);
  }

  void AddBoxVolume(const Object& o, const engine::BoxVolume& v) {
    // Drawn in a fixed grey, since a volume has no material, and not entered in inView.
    AddBox(o, v.center, v.size, LightTint(Color(0.55f, 0.58f, 0.6f, 1.f)));
  }

  // A flat face given by its centre and two half edges (world), cut into tiles.
  bool AddFace(const Vector3& center, const Vector3& halfU, const Vector3& halfV, const Vector3& normal,
               const Color& color, bool doubleSided, bool ground) {
    Vector3 n = normal;
    // A face turned away is skipped unless it is double-sided; then the normal is flipped so that
    // the visible side is the one lit.
    if (!Facing(n, center)) {
      if (!doubleSided) return false;
      n = -n;
    }
    const Color lit = Shade(color, Lit(n));
    // A half edge of 5 units makes a side of 10 and so 5 tiles. At 100 units the 50 wanted tiles
    // are capped at 24. The lower limit of 1 keeps a zero-length side from dividing by zero below.
    const int nu = std::clamp(static_cast<int>(std::ceil(2.f * halfU.magnitude() / kTileSize)), 1, kMaxTilesPerSide);
    const int nv = std::clamp(static_cast<int>(std::ceil(2.f * halfV.magnitude() / kTileSize)), 1, kMaxTilesPerSide);
    const Vector3 du = halfU * (2.f / static_cast<float>(nu));
    const Vector3 dv = halfV * (2.f / static_cast<float>(nv));
    const Vector3 origin = center - halfU - halfV;
    const bool tiled = nu > 1 || nv > 1;
    const int layer = ground ? kGroundLayer : kShapeLayer;
    bool shown = false;
    for (int i = 0; i < nu; ++i) {
      for (int j = 0; j < nv; ++j) {
        const Vector3 a = origin + du * static_cast<float>(i) + dv * static_cast<float>(j);
        const std::vector<Vector3> quad{a, a + du, a + du + dv, a + dv};
        const Color c = tiled && ((i + j) & 1) ? Shade(lit, 0.94f) : lit;
        // Each tile is sorted by its own centre, so a near part of a wall can cover an object that
        // a far part stands behind. The |= evaluates the call every time; a short-circuiting ||
        // would stop adding tiles after the first visible one.
        shown |= AddWorldPolygon(quad, c, layer, Depth(a + (du + dv) * 0.5f));
      }
    }
    return shown;
  }

  bool AddBox(const Object& o, const Vector3& offset, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    const Vector3 c = t.TransformPoint(offset);
    // Half edges go through the object's transform as vectors, so they carry its rotation and
    // scale but not its position.
    const Vector3 hx = t.TransformVector(Vector3(size.x * 0.5f, 0, 0));
    const Vector3 hy = t.TransformVector(Vector3(0, size.y * 0.5f, 0));
    const Vector3 hz = t.TransformVector(Vector3(0, 0, size.z * 0.5f));
    if (!Finite(c) || !Finite(hx) || !Finite(hy) || !Finite(hz)) return false;
    const bool staticObject = IsStatic(o);
    struct Face {
      Vector3 normalHalf, u, v;
    };
    // Each face has the half edge leading out to its centre, which also gives its normal, and the
    // two half edges spanning it.
    const Face faces[6] = {{hx, hy, hz}, {-hx, hy, hz}, {hy, hx, hz}, {-hy, hx, hz}, {hz, hx, hy}, {-hz, hx, hy}};
    bool shown = false;
    for (const Face& f : faces) {
      // A box flattened along this axis has no direction to normalise, so the face is skipped.
      if (f.normalHalf.magnitude() < 1e-6f) continue;
      const Vector3 n = f.normalHalf.normalized();
      // Upward faces of static boxes, up to about 45 degrees of slope, go to the ground layer.
      // There they are not depth-sorted against the shapes standing on them, so a tile with a
      // nearer centre cannot cut off a figure's feet.
      const bool ground = staticObject && n.y > 0.7f;
      shown |= AddFace(c + f.normalHalf, f.u, f.v, n, color, false, ground);
    }
    return shown;
  }

  bool AddPlane(const Object& o, const Vector3& offset, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    const Vector3 c = t.TransformPoint(offset);
    const Vector3 hx = t.TransformVector(Vector3(size.x * 0.5f, 0, 0));
    const Vector3 hz = t.TransformVector(Vector3(0, 0, size.z * 0.5f));
    const Vector3 n = t.TransformDirection(Vector3::up()).normalized();
    if (!Finite(c) || !Finite(hx) || !Finite(hz)) return false;
    // The absolute value is used because a plane shows both sides; one lying upside down is still
    // ground.
    return AddFace(c, hx, hz, n, color, true, IsStatic(o) && std::fabs(n.y) > 0.7f);
  }

  // A disc of `radius` world units around a world point, as seen from the camera.
  bool AddDisc(const Vector3& world, float radius, const Color& color, float depthBias, int layer = kShapeLayer) {
    const Vector3 v = p_.ToView(world);
    if (v.z < p_.nearPlane() || v.z > p_.farPlane()) return false;
    const Vector2 c = p_.ToWindow(v);
    const float r = radius * p_.PixelsPerUnit(v.z);
    // The radius is kept at 0.75 pixels or more, so distant particles do not vanish.
    return AddScreenPolygon(Circle(c, std::max(r, 0.75f)), color, layer, Depth(world) + depthBias);
  }

  static std::vector<Vector2> Circle(const Vector2& c, float r, int segments = kCircleSegments) {
    std::vector<Vector2> out;
    out.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
      const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
      out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
  }

  // Where the light sits on a round shape's outline, in window pixels per pixel of radius.
  Vector2 HighlightShift() const {
    // The difference of two view points cancels the camera's position and leaves the direction
    // towards the light in view axes. View y points up and window y down, hence the sign change.
    // The result has length 0.3, with a fixed shift up and left when the light runs along the view
    // axis.
    const Vector3 v = p_.ToView(p_.position() - lightDir_ * 10.f) - p_.ToView(p_.position());
    Vector2 d{v.x, -v.y};
    const float m = d.magnitude();
    return m > 1e-4f ? d * (0.3f / m) : Vector2(-0.2f, -0.25f);
  }

  // Outline, body and highlight of a round shape given as circles along a segment.
  bool AddRound(const std::vector<std::pair<Vector2, float>>& circles, const Color& color, float depth) {
    // The hull around the rings joins the circles into one smooth outline. For a single circle of
    // 20 pixels the dark rim has radius 21.5, the body 20 and the highlight 10, moved 6 pixels
    // towards the light.
    auto hullOf = [&](float scale, float grow, Vector2 shift) {
      std::vector<Vector2> pts;
      for (const auto& [c, r] : circles) {
        const auto ring = Circle(c + shift * r, std::max(r * scale + grow, 0.5f), 16);
        pts.insert(pts.end(), ring.begin(), ring.end());
      }
      return ConvexHull(std::move(pts));
    };
    const Vector2 none{0, 0};
    if (!AddScreenPolygon(hullOf(1.f, 1.5f, none), Shade(color, 0.45f), kShapeLayer, depth)) return false;
    // Each inner part gets a slightly smaller depth, so it is painted after the part it lies on.
    // Where float rounding swallows the step, the stable sort still keeps this order.
    AddScreenPolygon(hullOf(1.f, 0.f, none), Shade(color, 0.82f), kShapeLayer, depth - 1e-4f);
    AddScreenPolygon(hullOf(0.5f, 0.f, HighlightShift()), Mix(color, Color::white(), 0.25f), kShapeLayer,
                     depth - 2e-4f);
    return true;
  }

  bool AddSphere(const Object& o, const Vector3& offset, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    const Vector3 c = t.TransformPoint(offset);
    // The largest side and the largest scale are used, so an unevenly scaled sphere is drawn
    // round. A size of 1 at scale 2 gives radius 1.
    const float r = 0.5f * AbsMax(size) * AbsMax(t.lossyScale());
    if (!Finite(c) || !std::isfinite(r) || r <= 0.f) return false;
    const Vector3 v = p_.ToView(c);
    // Very close to the camera the projected radius would grow to fill the window, so the sphere
    // is dropped before that.
    if (v.z < p_.nearPlane() + r * 0.5f || v.z > p_.farPlane()) return false;
    return AddRound({{p_.ToWindow(v), r * p_.PixelsPerUnit(v.z)}}, color, Depth(c));
  }

  bool AddCapsule(const Object& o, const Vector3& offset, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    const Vector3 scale = t.lossyScale();
    const float localRadius = 0.5f * std::max(std::fabs(size.x), std::fabs(size.z));
    // The height includes both round ends. A size of 1 by 2 by 1 gives radius 0.5 and centres 0.5
    // above and below the middle. When the height is no more than the width, both centres meet and
    // a sphere remains.
    const float halfInner = std::max(0.f, 0.5f * std::fabs(size.y) - localRadius);
    const Vector3 a = t.TransformPoint(offset + Vector3(0, halfInner, 0));
    const Vector3 b = t.TransformPoint(offset - Vector3(0, halfInner, 0));
    const float r = localRadius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    if (!Finite(a) || !Finite(b) || !std::isfinite(r) || r <= 0.f) return false;
    return AddCapsuleBetween(a, b, r, color);
  }

  // A capsule of radius r from a to b (world).
  bool AddCapsuleBetween(const Vector3& a, const Vector3& b, float r, const Color& color) {
    std::vector<std::pair<Vector2, float>> circles;
    // Sampling the middle as well as the ends keeps the visible part of a long capsule when one
    // end is behind the camera.
    for (const Vector3& w : {a, (a + b) * 0.5f, b}) {
      const Vector3 v = p_.ToView(w);
      if (v.z < p_.nearPlane() + r * 0.5f || v.z > p_.farPlane()) continue;
      circles.push_back({p_.ToWindow(v), r * p_.PixelsPerUnit(v.z)});
    }
    if (circles.empty()) return false;
    return AddRound(circles, color, Depth((a + b) * 0.5f));
  }

  // A bone drawn as a thin capsule from the object to its first child, so that a bone turned by
  // a rig or a trail shows where it points.
  bool AddLimb(const Object& o, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    // The first child marks the bone's far end, so the order of children matters; a bone without a
    // child is not drawn.
    const engine::Transform* next = t.GetChild(0);
    if (!next) return false;
    const Vector3 a = t.position();
    const Vector3 b = next->position();
    const Vector3 scale = t.lossyScale();
    const float r = 0.5f * std::fabs(size.x) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    if (!Finite(a) || !Finite(b) || !std::isfinite(r) || r <= 0.f) return false;
    return AddCapsuleBetween(a, b, r, color);
  }

  bool AddCylinder(const Object& o, const Vector3& offset, const Vector3& size, const Color& color) {
    const engine::Transform& t = o.transform();
    const Vector3 top = t.TransformPoint(offset + Vector3(0, size.y * 0.5f, 0));
    const Vector3 bottom = t.TransformPoint(offset - Vector3(0, size.y * 0.5f, 0));
    const Vector3 rx = t.TransformVector(Vector3(size.x * 0.5f, 0, 0));
    const Vector3 rz = t.TransformVector(Vector3(0, 0, size.z * 0.5f));
    if (!Finite(top) || !Finite(bottom) || !Finite(rx) || !Finite(rz)) return false;
    std::vector<Vector3> topRing, bottomRing;
    std::vector<Vector2> all;
    for (int i = 0; i < kCylinderSegments; ++i) {
      const float ang = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kCylinderSegments;
      // Two perpendicular half axes swept round the circle also give the right ring when x and z
      // differ in size.
      const Vector3 d = rx * std::cos(ang) + rz * std::sin(ang);
      topRing.push_back(top + d);
      bottomRing.push_back(bottom + d);
    }
    for (const auto* ring : {&topRing, &bottomRing})
      for (const Vector3& w : *ring) {
        const Vector3 v = p_.ToView(w);
        // Unlike flat faces the side is not clipped, so one ring point before the near plane drops
        // the whole cylinder.
        if (v.z < p_.nearPlane()) return false;
        all.push_back(p_.ToWindow(v));
      }
    // A cylinder of no height has no axis to normalise, so straight up stands in for it.
    const Vector3 axis = (top - bottom).magnitude() > 1e-6f ? (top - bottom).normalized() : Vector3::up();
    const float depth = Depth((top + bottom) * 0.5f);
    if (!AddScreenPolygon(ConvexHull(all), Shade(color, 0.8f), kShapeLayer, depth)) return false;
    // At most one end can face the camera. It is drawn over the side hull with a slightly smaller
    // depth, and a little brighter so its edge can be seen.
    const bool topVisible = Facing(axis, top);
    const auto& cap = topVisible ? topRing : bottomRing;
    AddWorldPolygon(cap, Shade(color, Lit(topVisible ? axis : -axis) + 0.1f), kShapeLayer, depth - 1e-4f);
    return true;
  }

  void AddParticles(const Object& o, const engine::ParticleSystem& ps) {
    const Vector3 c = o.transform().position();
    const float size = std::clamp(ps.startSize, 0.02f, 10.f);
    // A speed of 5 with a lifetime of 2 gives a spread of 1.5, since lifetimes above 1 count as 1.
    const float spread = std::clamp(0.3f * ps.startSpeed * std::min(ps.startLifetime, 1.f), 0.2f, 3.f);
    const size_t n = std::min(static_cast<size_t>(ps.particleCount()), kMaxParticleDiscs);
    Color color = ps.startColor;
    color.a *= 0.8f;
    // The address differs between systems, so two at one place do not show the same pattern, while
    // each keeps its own from frame to frame.
    const uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ps) >> 4);
    const float phase = ps.time();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t k = seed + static_cast<uint32_t>(i) * 7919u;
      // Discs are placed from the hash and the clock, not from simulated particles. Each moves
      // outwards, starts again at the centre after 2 units of time, and shrinks to half size on
      // the way. A hash of 0.8 at time 1 gives 0.3.
      const float out = std::fmod(Hash01(k) + phase * 0.5f, 1.f);
      const float yaw = Hash01(k + 1) * 2.f * std::numbers::pi_v<float>;
      // The angle runs from -0.3 to 0.7 pi, so about seven in ten discs fly upwards.
      const float pitch = (Hash01(k + 2) - 0.3f) * std::numbers::pi_v<float>;
      const Vector3 d{std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)};
      AddDisc(c + d * (spread * out), size * 0.5f * (1.f - 0.5f * out), color, 0.f);
    }
  }

  // The top of the static solid box under a point, if any.
  bool GroundBelow(const Vector3& p, float& groundY) const {
    bool found = false;
    for (const engine::BoxVolume* v : runtime_.FindObjectsOfType<engine::BoxVolume>()) {
      if (!v->enabled() || v->isTrigger || !IsStatic(v->object())) continue;
      const engine::Aabb box = v->worldShape().bounds();
      if (p.x < box.min.x || p.x > box.max.x || p.z < box.min.z || p.z > box.max.z) continue;
      // The small tolerance lets an object whose origin has sunk slightly into the floor still
      // find that floor. Of the tops left, the highest wins.
      if (box.max.y > p.y + 0.05f) continue;
      if (!found || box.max.y > groundY) groundY = box.max.y;
      found = true;
    }
    return found;
  }

  void AddShadow(const Vector3& from, const Vector3& direction, float size, float opacity) {
    // Written as negated comparisons so that NaN is refused too. The direction must point down,
    // since its y is the divisor below.
    if (!(direction.y < -1e-3f) || !(size > 0.f) || !(opacity > 0.f) || !Finite(from)) return;
    float groundY = 0.f;
    if (!GroundBelow(from, groundY)) return;
    // From height 2 over ground at 0, direction (0.5, -1, 0) is followed for 2 and lands 1 unit to
    // the side. The height is that of the ground below the object, not below the landing point.
    // Lifting by 0.01 keeps the shadow just off the surface.
    const Vector3 hit = from + direction * ((groundY - from.y) / direction.y) + Vector3(0, 0.01f, 0);
    std::vector<Vector3> ring;
    for (int i = 0; i < kCylinderSegments; ++i) {
      const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kCylinderSegments;
      ring.push_back(hit + Vector3(std::cos(a), 0, std::sin(a)) * (size * 0.5f));
    }
    AddWorldPolygon(ring, Color(0, 0, 0, std::clamp(opacity, 0.f, 1.f)), kShadowLayer, Depth(hit));
  }

  const engine::Runtime& runtime_;
  const Projector& p_;
  SceneDrawList& out_;
  Vector3 lightDir_ = Vector3(0.35f, -1.f, 0.55f).normalized();
  Color tint_ = Color::white();
};

}  // namespace

// Reads the camera once, so later camera changes need a new Projector. Unusable settings are
// replaced: size and near plane must be positive, the far plane must lie beyond the near one, and
// the field of view stays within 1 to 179 degrees, where the tangent is finite.
Projector::Projector(const engine::Camera& camera, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  const engine::Transform& t = camera.transform();
  position_ = t.position();
  const engine::Quaternion rotation = t.rotation();
  forward_ = rotation * Vector3::forward();
  inverseRotation_ = engine::Quaternion::Inverse(rotation);
  orthographic_ = camera.orthographic;
  const float fov = engine::Mathf::Clamp(std::isfinite(camera.fieldOfView) ? camera.fieldOfView : 60.f, 1.f, 179.f);
  halfHeightPerDepth_ = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
  orthographicSize_ = std::isfinite(camera.orthographicSize) && camera.orthographicSize > 0.f ? camera.orthographicSize : 5.f;
  aspect_ = static_cast<float>(width_) / static_cast<float>(height_);
  near_ = std::isfinite(camera.nearClipPlane) && camera.nearClipPlane > 0.f ? camera.nearClipPlane : 0.3f;
  far_ = std::isfinite(camera.farClipPlane) && camera.farClipPlane > near_ ? camera.farClipPlane : 1000.f;
  if (orthographic_) near_ = std::max(near_, -1e6f);
}

// Moves to the camera first and then undoes its rotation, so z becomes the depth in front of it.
Vector3 Projector::ToView(const Vector3& world) const { return inverseRotation_ * (world - position_); }

Vector2 Projector::ToWindow(const Vector3& v) const {
  // The lower bound avoids dividing by zero at the camera. In an 800 by 600 window with a 90
  // degree view, the point (0, 1, 2) has a half height of 2 and lands at x 400, y 150.
  const float halfH = orthographic_ ? orthographicSize_ : halfHeightPerDepth_ * std::max(v.z, 1e-4f);
  const float nx = v.x / (halfH * aspect_);
  const float ny = v.y / halfH;
  return {(0.5f + 0.5f * nx) * static_cast<float>(width_), (0.5f - 0.5f * ny) * static_cast<float>(height_)};
}

float Projector::PixelsPerUnit(float z) const {
  const float halfH = orthographic_ ? orthographicSize_ : halfHeightPerDepth_ * std::max(z, 1e-4f);
  // Uses the same half height as ToWindow, so radii and positions agree: in that window a unit at
  // depth 2 covers 150 pixels.
  return 0.5f * static_cast<float>(height_) / halfH;
}

SceneDrawList BuildSceneDrawList(const engine::Runtime& runtime, const engine::Camera* camera, int width, int height) {
  SceneDrawList out;
  // Without a camera the list stays empty and hasCamera keeps its default, so the caller can tell
  // this from an empty scene.
  if (!camera) return out;
  out.hasCamera = true;
  out.background = camera->backgroundColor;
  out.background.a = 1.f;
  Projector projector(*camera, width, height);
  Builder(runtime, projector, out).Build();
  return out;
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
  if (pts.size() < 3) return pts;
  // The chain method needs the points ordered by x and then y; the lower side is built left to
  // right and the upper side back again.
  std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Starts at the second last point, as the last already ends the lower side. The limit t keeps
  // the upper pass from removing points of the lower one.
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper side ends on the starting point again, so the repeat is cut off. Points on one line
  // leave just two, which AddScreenPolygon refuses.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

}  // namespace desktop
