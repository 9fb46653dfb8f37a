#pragma once
// A material: named colour and float properties, shader keywords, override tags and a render
// queue, as the game's effects set them ("_Color", "_EmissionColor", "_TintColor", "_SrcBlend",
// "_Glossiness", keywords "_ALPHABLEND_ON", tag "RenderType", queue 3000 for transparency).
// Headless it is state only; the desktop renderer reads the main colour.
//
// Shared materials are assets (assets/materials/<name>.json) loaded once and shared by every
// renderer that names them, so a change to a shared material shows on all of them. A renderer's
// own material is a copy made on first request (Renderer::material()).
//
// Asset form (every key optional):
//   { "shader": "Standard", "renderQueue": -1,
//     "colors": { "_Color": [1, 1, 1, 1], "_EmissionColor": "#000000" },
//     "floats": { "_Glossiness": 0.5 },
//     "keywords": ["_EMISSION"], "tags": { "RenderType": "Opaque" } }
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
 public:
  static constexpr std::string_view kMainColor = "_Color";
  static constexpr int kShaderQueue = -1;  // render queue: the shader's own
  static constexpr int kMaxRenderQueue = 5000;
  static constexpr size_t kMaxProperties = 256;
  static constexpr size_t kMaxNameLength = 128;

  // A new material with a white main colour.
  explicit Material(std::string materialName = "Default-Material");

  std::string name;
  std::string shader = "Standard";

  // The main colour ("_Color").
  Color color() const { return GetColor(kMainColor); }
  void SetColor(const Color& c) { SetColor(kMainColor, c); }

  // Setting a colour or float with a non-finite component, or an empty or overlong name, is
  // logged and ignored. Getting a property the material lacks gives (0, 0, 0, 0) or 0.
  void SetColor(std::string_view property, const Color& c);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
  int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
  bool HasProperty(std::string_view property) const;
  bool HasColor(std::string_view property) const;
  bool HasFloat(std::string_view property) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  std::vector<std::string> keywords() const { return {keywords_.begin(), keywords_.end()}; }

  // An empty value removes the override.
  void SetOverrideTag(std::string_view tag, std::string_view value);
  std::string GetTag(std::string_view tag, std::string_view defaultValue = {}) const;

  // -1 (the shader's own) or 0..5000; others are logged and ignored.
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue);

  // A copy named "<name> (Instance)".
  MaterialRef Instantiate() const;
  // Replaces every property, keyword, tag and the queue with those of `other` (name kept).
  void CopyPropertiesFrom(const Material& other);

  // Builds a material from its asset form; empty with `error` naming the place when invalid.
  static MaterialRef FromJson(const nlohmann::json& json, const std::string& name, std::string& error);
  // The shared material assets/materials/<name>.json, loaded once; empty (logged) when missing
  // or invalid.
  static MaterialRef Load(std::string_view name);
  static MaterialRef Load(std::string_view name, std::string& error);

 private:
  bool CheckName(std::string_view property, const char* what) const;

  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::set<std::string, std::less<>> keywords_;
  std::map<std::string, std::string, std::less<>> tags_;
  int renderQueue_ = kShaderQueue;
};

// Material fields in assets name a shared material, or null for none.
template <>
struct FieldCodec<MaterialRef> {
  static const char* TypeName() { return "material"; }
  static bool Set(MaterialRef& f, const nlohmann::json& v, LoadContext& ctx, std::string& error);
  static nlohmann::json Get(const MaterialRef& f) {
    if (!f) return nullptr;
    return f->name;
  }
};

}  // namespace engine
