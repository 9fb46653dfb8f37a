#pragma once
// Renderers: what the desktop front end draws for an object. Each has a primitive shape (drawn
// with the object's transform, `size` and `offset`), a base colour and a material.
//
// Materials: `sharedMaterial()` is the material the renderer was given (the template's, shared
// with every other renderer that names it). `material()` is this renderer's own copy, made from
// the shared one on first request and kept from then on; changing it changes only this renderer.
// `SetMaterial(m)` makes the renderer use `m` (assigning its own copy back is a no-op).
//
// Family: MeshRenderer (plain meshes), SkinnedMeshRenderer (meshes bent by a bone list),
// ParticleSystemRenderer (a particle system's look, with a trail material) and TrailRenderer
// (TrailRenderer.h).
#include <vector>

#include "engine/core/Component.h"
#include "engine/effects/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// Limb: a thin capsule from the object's position to its first child's (a bone drawn to the next
// bone), `size.x` thick; nothing without a child.
enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Plane, Limb };

// "box", "sphere", ... (any case) or the number.
std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view name);
const char* PrimitiveShapeName(PrimitiveShape shape);

template <>
struct FieldCodec<PrimitiveShape> {
  static const char* TypeName() { return "shape"; }
  static bool Set(PrimitiveShape& f, const nlohmann::json& v, LoadContext&, std::string& error);
  static nlohmann::json Get(PrimitiveShape f) { return PrimitiveShapeName(f); }
};

class Renderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::None;
  Color color = Color::white();
  Vector3 size = Vector3::one();   // of the primitive, in the object's local units
  Vector3 offset = Vector3::zero();  // of the primitive's centre, local
  int sortingOrder = 0;

  const MaterialRef& sharedMaterial() const { return shared_; }
  // Uses `m` from now on as the shared material; any own copy is dropped.
  void SetSharedMaterial(MaterialRef m);
  // This renderer's own copy (made on first request; a new default material when the renderer
  // has none).
  Material& material();
  MaterialRef materialRef();
  void SetMaterial(MaterialRef m);
  bool hasOwnMaterial() const { return own_ != nullptr; }
  // What is drawn: the own copy when there is one, else the shared material (may be null).
  const Material* activeMaterial() const { return own_ ? own_.get() : shared_.get(); }
  // The drawn colour: the base colour times the active material's main colour.
  Color DrawColor() const;

 private:
  MaterialRef shared_;
  MaterialRef own_;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::vector<Ref<Object>> bones;
  Ref<Object> rootBone;
};

class ParticleSystemRenderer : public Renderer {
 public:
  MaterialRef trailMaterial;
};

}  // namespace engine
