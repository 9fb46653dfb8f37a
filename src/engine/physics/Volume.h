#pragma once
// Collision volumes placed on objects: boxes, spheres and capsules, solid or triggers.
//
// A volume's centre and extents are in its object's local axes; the world shape follows the
// object's position, rotation and lossy scale. A volume takes part in the physics world while it
// is enabled and its object is active in the hierarchy (it registers itself with the physics world
// of its runtime on enable and leaves it on disable and destruction).
//
// Solid volumes stop dynamic bodies (a fighter stands on the stage); triggers only report
// contacts. Contacts are reported to the components of the volume's object, and of its body's
// object when the body sits on a parent (see PhysicsWorld.h).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Shapes.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

class Body;
class PhysicsWorld;

class Volume : public Component {
 public:
  ~Volume() override;

  bool isTrigger = false;
  Vector3 center;  // in the object's local axes, scaled with it

  virtual ShapeKind shape() const = 0;
  // The shape in world space now, from the object's transform.
  WorldShape worldShape() const;
  // The body that carries this volume: the nearest enabled Body on its object or a parent; null
  // for a static volume.
  Body* attachedBody() const;
  // Taking part in the physics world (enabled, object active in the hierarchy, not destroyed).
  bool inWorld() const { return registryIndex_ >= 0; }
  // A number unique among the volumes of this process, in creation order.
  uint32_t id() const { return id_; }

  void OnEnabled() final;
  void OnDisabled() final;

 protected:
  Volume();
  // The world shape of this volume for an object at the given world pose.
  virtual WorldShape Build(const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) const = 0;
  // Logs values that content or code set out of range (negative or non-finite extents).
  virtual void CheckValues() const {}
  void WarnValue(const char* field, float value) const;
  Vector3 WorldCenter(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    return position + rotation * Vector3::Scale(scale, center);
  }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // the world this volume registered with (owned by the runtime)
  int registryIndex_ = -1;
  uint32_t id_;
};

// A box of `size` (full edge lengths) around the centre, turned with the object.
class BoxVolume : public Volume {
 public:
  Vector3 size = Vector3::one();
  ShapeKind shape() const override { return ShapeKind::Box; }

 protected:
  WorldShape Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
  void CheckValues() const override;
};

// A sphere; its radius is scaled by the largest axis of the object's scale.
class SphereVolume : public Volume {
 public:
  float radius = 0.5f;
  ShapeKind shape() const override { return ShapeKind::Sphere; }

 protected:
  WorldShape Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
  void CheckValues() const override;
};

// A capsule along one local axis: `height` is the full length including both caps (a height below
// twice the radius gives a sphere); the radius is scaled by the larger of the two other axes.
class CapsuleVolume : public Volume {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  float radius = 0.5f;
  float height = 2.f;
  Axis direction = Axis::Y;
  ShapeKind shape() const override { return ShapeKind::Capsule; }

 protected:
  WorldShape Build(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
  void CheckValues() const override;
};

}  // namespace engine

// Content writes the capsule axis as 0 (x), 1 (y) or 2 (z); other values are refused on load.
ENGINE_ENUM_RANGE(engine::CapsuleVolume::Axis, 0, 2);
