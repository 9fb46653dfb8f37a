/*
 * Converts primitive shapes to and from names and decides which material a renderer uses. A
 * renderer holds a shared material and, once asked for, its own copy, which takes precedence until
 * a new shared material is set. DrawColor combines the base colour with whichever is active.
 */
#include "engine/effects/Renderer.h"

#include <array>
#include <cctype>

#include "engine/reflect/Reflection.h"

namespace engine {
namespace {
// Indexed by the enum's value, so the order must match PrimitiveShape. Names must be lower case,
// because the lookup lowers only its input.
constexpr std::array<const char*, 7> kShapeNames = {"none", "box", "sphere", "capsule", "cylinder", "plane", "limb"};
}

std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view name) {
  for (size_t i = 0; i < kShapeNames.size(); ++i) {
    std::string_view n = kShapeNames[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t j = 0; j < n.size() && same; ++j)
      same = std::tolower(static_cast<unsigned char>(name[j])) == n[j];
    if (same) return static_cast<PrimitiveShape>(i);
  }
  return std::nullopt;
}

const char* PrimitiveShapeName(PrimitiveShape shape) {
  auto i = static_cast<size_t>(shape);
  return i < kShapeNames.size() ? kShapeNames[i] : "none";
}

// On failure this fills `error`, returns false and leaves `f` untouched. The comma expressions
// assign first and then yield the result.
bool FieldCodec<PrimitiveShape>::Set(PrimitiveShape& f, const nlohmann::json& v, LoadContext&, std::string& error) {
  if (v.is_string()) {
    auto s = PrimitiveShapeFromName(v.get<std::string>());
    if (!s) return error = "unknown shape '" + v.get<std::string>() + "' (box, sphere, capsule, cylinder, plane, limb)", false;
    return f = *s, true;
  }
  if (v.is_number_integer()) {
    auto n = v.get<int64_t>();
    if (n < 0 || n >= static_cast<int64_t>(kShapeNames.size())) return error = "shape number out of range", false;
    return f = static_cast<PrimitiveShape>(n), true;
  }
  return error = "expected a shape name", false;
}

void Renderer::SetSharedMaterial(MaterialRef m) {
  shared_ = std::move(m);
  own_.reset();
}

Material& Renderer::material() { return *materialRef(); }

// The copy is made once, so later changes to the shared material's pointer go through
// SetSharedMaterial, which discards the copy.
MaterialRef Renderer::materialRef() {
  if (!own_) own_ = shared_ ? shared_->Instantiate() : std::make_shared<Material>();
  return own_;
}

void Renderer::SetMaterial(MaterialRef m) {
  // Without this check, handing back the own copy would make it the shared material and clear
  // own_, so the next material() call would copy it again.
  if (own_ && m == own_) return;
  SetSharedMaterial(std::move(m));
}

Color Renderer::DrawColor() const {
  const Material* m = activeMaterial();
  // A material without a main colour leaves the base colour unchanged.
  if (m && m->HasColor(Material::kMainColor)) return color * m->color();
  return color;
}

}  // namespace engine

using engine::MeshRenderer;
using engine::ParticleSystemRenderer;
using engine::Renderer;
using engine::SkinnedMeshRenderer;

ENGINE_REFLECT(Renderer) {
  Field("shape", &Renderer::shape);
  Field("color", &Renderer::color);
  Field("size", &Renderer::size);
  Field("offset", &Renderer::offset);
  Field("sortingOrder", &Renderer::sortingOrder);
  // Going through the setter means that loading a material also drops any own copy.
  Property(
      "material", &Renderer::sharedMaterial,
      static_cast<void (Renderer::*)(engine::MaterialRef)>(&Renderer::SetSharedMaterial));
}

ENGINE_REFLECT(MeshRenderer) { Base<Renderer>(); }

ENGINE_REFLECT(SkinnedMeshRenderer) {
  Base<Renderer>();
  Field("bones", &SkinnedMeshRenderer::bones);
  Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

ENGINE_REFLECT(ParticleSystemRenderer) {
  Base<Renderer>();
  Field("trailMaterial", &ParticleSystemRenderer::trailMaterial);
}
