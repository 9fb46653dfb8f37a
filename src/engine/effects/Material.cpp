/*
 * Stores a material's named values and builds materials from JSON. The setters check their input
 * and log what they refuse, while FromJson writes the members directly after checks of its own, so
 * a new rule has to be added in both. Files reach FromJson through the loader registered here with
 * the asset cache. Load and the field codec both hand out the cached instance with const cast
 * away, so that callers can change it.
 */
#include "engine/effects/Material.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kKind = "material";

bool Finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Accepts a hex text or an array of three or four numbers. Alpha starts at 1, so [1, 0, 0] gives
// opaque red. `out` is written on success only, and the error is a bare phrase to which FromJson
// adds the key and property.
bool ReadColor(const nlohmann::json& v, Color& out, std::string& error) {
  if (v.is_string()) {
    auto c = Color::FromHex(v.get<std::string>());
    if (!c) return error = "expected \"#RRGGBB\" or \"#RRGGBBAA\"", false;
    return out = *c, true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return error = "expected [r, g, b] or [r, g, b, a]", false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return error = "colour components must be numbers", false;
    c[i] = v[i].get<float>();
    // Tested after the conversion, because a JSON number too large for a float turns infinite
    // there.
    if (!std::isfinite(c[i])) return error = "colour components must be finite", false;
  }
  return out = {c[0], c[1], c[2], c[3]}, true;
}

// Shared materials are loaded through the asset cache, once per name.
[[maybe_unused]] const bool kRegistered = [] {
  // The initialiser of kRegistered exists for this call, which ties the kind to its loader during
  // static initialisation.
  Assets::RegisterSharedKind(kKind, "materials",
                             [](const nlohmann::json& json, const std::string& file, std::string& error)
                                 -> std::shared_ptr<const void> {
                               // The file's stem becomes the material's name, which the field
                               // codec's Get later writes out.
                               std::string name = std::filesystem::path(file).stem().string();
                               auto m = Material::FromJson(json, name, error);
                               if (!m) error = file + ": " + error;
                               return m;
                             });
  return true;
}();

}  // namespace

Material::Material(std::string materialName) : name(std::move(materialName)) {
  // Without this entry color() would give (0, 0, 0, 0). It takes one of the property places from
  // the start.
  colors_.emplace(std::string(kMainColor), Color::white());
}

bool Material::CheckName(std::string_view property, const char* what) const {
  if (!property.empty() && property.size() <= kMaxNameLength) return true;
  Log::Warning("material '" + name + "': " + what + " with an empty or overlong name ignored");
  return false;
}

void Material::SetColor(std::string_view property, const Color& c) {
  if (!CheckName(property, "colour")) return;
  if (!Finite(c)) {
    Log::Warning("material '" + name + "': non-finite colour for '" + std::string(property) + "' ignored");
    return;
  }
  // An existing property is updated before the limit is looked at, so a full material can still
  // change what it has. Colours and floats share the limit: 200 colours leave room for 56 floats.
  if (auto it = colors_.find(property); it != colors_.end()) {
    it->second = c;
    return;
  }
  if (colors_.size() + floats_.size() >= kMaxProperties) {
    Log::Warning("material '" + name + "': too many properties; '" + std::string(property) + "' ignored");
    return;
  }
  colors_.emplace(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  if (!CheckName(property, "float")) return;
  if (!std::isfinite(value)) {
    Log::Warning("material '" + name + "': non-finite value for '" + std::string(property) + "' ignored");
    return;
  }
  // Same order as in SetColor: update first, then test the shared limit before adding.
  if (auto it = floats_.find(property); it != floats_.end()) {
    it->second = value;
    return;
  }
  if (colors_.size() + floats_.size() >= kMaxProperties) {
    Log::Warning("material '" + name + "': too many properties; '" + std::string(property) + "' ignored");
    return;
  }
  floats_.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.f : it->second;
}

bool Material::HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
// Colours and floats live in separate maps, so one name can be in both and then takes two places.
bool Material::HasProperty(std::string_view property) const { return HasColor(property) || HasFloat(property); }

void Material::EnableKeyword(std::string_view keyword) {
  if (!CheckName(keyword, "keyword")) return;
  // The limit stops new keywords; enabling one that is already on passes and leaves the set as it
  // was.
  if (keywords_.size() >= kMaxProperties && !IsKeywordEnabled(keyword)) {
    Log::Warning("material '" + name + "': too many keywords; '" + std::string(keyword) + "' ignored");
    return;
  }
  keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
  if (!CheckName(tag, "tag")) return;
  // Removal comes before the limit test, so it also works when the tags are full.
  if (value.empty()) {
    if (auto it = tags_.find(tag); it != tags_.end()) tags_.erase(it);
    return;
  }
  if (tags_.size() >= kMaxProperties && tags_.find(tag) == tags_.end()) {
    Log::Warning("material '" + name + "': too many tags; '" + std::string(tag) + "' ignored");
    return;
  }
  tags_[std::string(tag)] = std::string(value);
}

std::string Material::GetTag(std::string_view tag, std::string_view defaultValue) const {
  auto it = tags_.find(tag);
  return it == tags_.end() ? std::string(defaultValue) : it->second;
}

void Material::SetRenderQueue(int queue) {
  // The shader's own queue is the one negative value let through; a refused value leaves the
  // current queue in place.
  if (queue != kShaderQueue && (queue < 0 || queue > kMaxRenderQueue)) {
    Log::Warning("material '" + name + "': render queue " + std::to_string(queue) + " ignored");
    return;
  }
  renderQueue_ = queue;
}

MaterialRef Material::Instantiate() const {
  // The copy has its own maps, so changing it leaves the original alone. Copying an instance adds
  // the suffix a second time.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

void Material::CopyPropertiesFrom(const Material& other) {
  // The assignment below overwrites the name too, so it is set aside first. The shader is taken
  // over from `other`.
  std::string keep = name;
  *this = other;
  name = std::move(keep);
}

MaterialRef Material::FromJson(const nlohmann::json& json, const std::string& materialName, std::string& error) {
  if (!json.is_object()) return error = "a material must be an object", nullptr;
  // Values go into a new material that is returned once every key has passed, so an invalid file
  // gives an empty pointer and no half-built material. Keys left out keep the constructor's
  // defaults.
  auto m = std::make_shared<Material>(materialName);
  for (const auto& [key, value] : json.items()) {
    if (key == "shader") {
      if (!value.is_string()) return error = "shader: expected a text", nullptr;
      m->shader = value.get<std::string>();
    } else if (key == "renderQueue") {
      if (!value.is_number_integer()) return error = "renderQueue: expected an integer", nullptr;
      // Read as 64 bits so that the range test sees the real size: 4294967296 is refused here, but
      // narrowed to an int first it would become 0.
      auto q = value.get<int64_t>();
      if (q != kShaderQueue && (q < 0 || q > kMaxRenderQueue))
        return error = "renderQueue: must be -1 or 0..5000", nullptr;
      m->renderQueue_ = static_cast<int>(q);
    } else if (key == "colors" || key == "floats" || key == "tags") {
      if (!value.is_object()) return error = key + ": expected an object", nullptr;
      if (value.size() > kMaxProperties) return error = key + ": too many entries", nullptr;
      for (const auto& [prop, v] : value.items()) {
        if (prop.empty() || prop.size() > kMaxNameLength)
          return error = key + ": property names must be 1.." + std::to_string(kMaxNameLength) + " characters", nullptr;
        std::string what;
        if (key == "colors") {
          Color c;
          if (!ReadColor(v, c, what)) return error = key + "." + prop + ": " + what, nullptr;
          // Assignment lets a "_Color" in the file replace the white set by the constructor.
          m->colors_[prop] = c;
        } else if (key == "floats") {
          if (!v.is_number() || !std::isfinite(v.get<float>()))
            return error = key + "." + prop + ": expected a finite number", nullptr;
          m->floats_[prop] = v.get<float>();
        } else {
          if (!v.is_string()) return error = key + "." + prop + ": expected a text", nullptr;
          m->tags_[prop] = v.get<std::string>();
        }
      }
    } else if (key == "keywords") {
      if (!value.is_array()) return error = "keywords: expected a list of texts", nullptr;
      if (value.size() > kMaxProperties) return error = "keywords: too many entries", nullptr;
      for (const auto& k : value) {
        if (!k.is_string() || k.get<std::string>().empty() || k.get<std::string>().size() > kMaxNameLength)
          return error = "keywords: expected non-empty texts", nullptr;
        // A keyword listed twice is stored once.
        m->keywords_.insert(k.get<std::string>());
      }
    } else {
      // An unknown key fails the whole load, so a misspelling such as "color" is reported and not
      // silently dropped.
      return error = "unknown key '" + key + "'", nullptr;
    }
  }
  return m;
}

MaterialRef Material::Load(std::string_view materialName, std::string& error) {
  // Shared materials are deliberately mutable: the cache keeps the one instance every renderer
  // that names it shares.
  return std::const_pointer_cast<Material>(Assets::Load<Material>(kKind, materialName, error));
}

// Wraps the other overload for callers that do not take the error text: it is logged, and they get
// an empty pointer.
MaterialRef Material::Load(std::string_view materialName) {
  std::string error;
  auto m = Load(materialName, error);
  if (!m) Log::Error("material '" + std::string(materialName) + "': " + error);
  return m;
}

// Null clears the field. On an error the field keeps its earlier value, since it is assigned only
// after the load has succeeded.
bool FieldCodec<MaterialRef>::Set(MaterialRef& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
  if (v.is_null()) return f.reset(), true;
  if (!v.is_string()) return error = "expected a material name", false;
  auto asset = ctx.LoadShared(kKind, v.get<std::string>(), error);
  if (!asset) return false;
  // The cache hands back an untyped pointer. The static cast relies on the loader registered for
  // kKind producing Material objects, so the two must change together. Both casts share ownership
  // with the cached pointer.
  f = std::const_pointer_cast<Material>(std::static_pointer_cast<const Material>(asset));
  return true;
}

}  // namespace engine
