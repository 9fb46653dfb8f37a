/*
 * Ties collision volumes to the physics world and turns their local settings into world shapes.
 * Enabling checks the values, looks up the world and adds the volume; disabling removes it, and
 * destruction makes the world forget it. worldShape hands the transform to the concrete type's
 * Build. Bad values are only logged, not corrected, so Build itself takes absolute sizes.
 */
#include "engine/physics/Volume.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {

// Relaxed order is enough because ids only have to be unique; the world also uses them to order
// the volumes of a pair.
std::atomic<uint32_t> g_nextVolumeId{1};

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

Volume::Volume() : id_(g_nextVolumeId.fetch_add(1, std::memory_order_relaxed)) {}

// world_ stays set after a disable, so the ignored pairs of an already disabled volume are dropped
// too.
Volume::~Volume() {
  if (world_) world_->ForgetVolume(*this);
}

void Volume::OnEnabled() {
  CheckValues();
  world_ = &runtime().GetSystem<PhysicsWorld>();
  world_->AddVolume(*this);
}

void Volume::OnDisabled() {
  if (world_) world_->RemoveVolume(*this);
}

WorldShape Volume::worldShape() const {
  const Transform& t = transform();
  return Build(t.position(), t.rotation(), t.lossyScale());
}

// The nearest enabled body wins, starting at the volume's own object. An object with only disabled
// bodies is passed over and the search goes on to its parent.
Body* Volume::attachedBody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const Object& o = t->object();
    // Asked on every contact: the object's kept lookup answers at once in the usual case of one
    // enabled body or none; a disabled first body sends it through the list.
    Body* first = o.GetComponent<Body>();
    if (!first) continue;
    if (first->enabled()) return first;
    for (const auto& c : o.components())
      if (auto* b = dynamic_cast<Body*>(c.get()); b && b->enabled()) return b;
  }
  return nullptr;
}

void Volume::WarnValue(const char* field, float value) const {
  Log::Warning(className() + " on '" + name() + "': " + field + " " + std::to_string(value) +
               (std::isfinite(value) ? " is negative; its size is used" : " is not finite; the volume is left out"));
}

// --- shapes ---------------------------------------------------------------------------------------

WorldShape BoxVolume::Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
  // Absolute values keep a mirrored scale usable: size 1 at scale -2 gives a half extent of 1.
  const Vector3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                     std::fabs(size.z * scale.z) * 0.5f};
  return WorldShape::Box(WorldCenter(position, rotation, scale), half, rotation * Vector3::right(),
                         rotation * Vector3::up(), rotation * Vector3::forward());
}

void BoxVolume::CheckValues() const {
  // Written as !(x >= 0) so that NaN is caught as well.
  for (int i = 0; i < 3; ++i)
    if (!(size[i] >= 0.f) || !std::isfinite(size[i])) WarnValue("size", size[i]);
}

WorldShape SphereVolume::Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
  // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  const float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
  return WorldShape::Sphere(WorldCenter(position, rotation, scale), std::fabs(radius) * s);
}

void SphereVolume::CheckValues() const {
  if (!(radius >= 0.f) || !std::isfinite(radius)) WarnValue("radius", radius);
}

WorldShape CapsuleVolume::Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
  // Keeps an out-of-range direction from indexing past the three axes.
  const int axis = std::clamp(static_cast<int>(direction), 0, 2);
  const float radiusScale = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float r = std::fabs(radius) * radiusScale;
  const float halfHeight = std::fabs(height * scale[axis]) * 0.5f;
  // The height includes both round caps. Height 2 and radius 0.5 leave 0.5 on each side of the
  // centre; a height below twice the radius leaves 0, a plain sphere.
  const float inner = std::max(0.f, halfHeight - r);
  Vector3 local;
  local[axis] = 1.f;
  const Vector3 along = rotation * local * inner;
  const Vector3 c = WorldCenter(position, rotation, scale);
  return WorldShape::Capsule(c - along, c + along, r);
}

void CapsuleVolume::CheckValues() const {
  if (!(radius >= 0.f) || !std::isfinite(radius)) WarnValue("radius", radius);
  if (!(height >= 0.f) || !std::isfinite(height)) WarnValue("height", height);
}

}  // namespace engine

using engine::BoxVolume;
using engine::CapsuleVolume;
using engine::SphereVolume;
using engine::Volume;

ENGINE_REFLECT(Volume) {
  Field("isTrigger", &Volume::isTrigger);
  Field("center", &Volume::center);
}

ENGINE_REFLECT(BoxVolume) {
  Base<Volume>();
  Field("size", &BoxVolume::size);
}

ENGINE_REFLECT(SphereVolume) {
  Base<Volume>();
  Field("radius", &SphereVolume::radius);
}

ENGINE_REFLECT(CapsuleVolume) {
  Base<Volume>();
  Field("radius", &CapsuleVolume::radius);
  Field("height", &CapsuleVolume::height);
  // Build uses this as an axis index: 0, 1 and 2 mean local x, y and z.
  Field("direction", &CapsuleVolume::direction);
}
