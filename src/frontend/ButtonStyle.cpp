/*
 * Turns a JSON object into a shared button style, one key at a time over the defaults of a fresh
 * object. The readers give back a bare message, to which FromJson adds the key, and the first
 * failure drops the whole record, so no half-read style is handed out. A static initialiser
 * registers the record kind with the assets.
 */
#include "frontend/ButtonStyle.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/reflect/LoadContext.h"

namespace vantor {
namespace {

bool ReadColor(const nlohmann::json& v, engine::Color& out, std::string& error) {
  if (v.is_string()) {
    auto c = engine::Color::FromHex(v.get<std::string>());
    if (!c) return error = "expected \"#RRGGBB\" or \"#RRGGBBAA\"", false;
    return out = *c, true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return error = "expected [r, g, b] or [r, g, b, a]", false;
  // Alpha starts at 1, so [0.2, 0.5, 0.9] reads as opaque.
  float c[4] = {0, 0, 0, 1};
  for (size_t k = 0; k < v.size(); ++k) {
    if (!v[k].is_number()) return error = "colour components must be numbers", false;
    const double d = v[k].get<double>();
    // The float is tested too: 1e300 is finite as a double but too large for a float.
    if (!std::isfinite(d) || !std::isfinite(static_cast<float>(d))) return error = "colour components must be finite", false;
    c[k] = static_cast<float>(d);
  }
  return out = {c[0], c[1], c[2], c[3]}, true;
}

bool ReadSize(const nlohmann::json& v, int& out, std::string& error) {
  if (!v.is_number_integer()) return error = "expected a whole number", false;
  // Read as 64 bits so that the range test sees the real value; 4294967296 cut to 32 bits would
  // pass as 0.
  const auto n = v.get<int64_t>();
  if (n < 0 || n > ButtonStyle::kMaxSize)
    return error = "must lie in 0.." + std::to_string(ButtonStyle::kMaxSize), false;
  return out = static_cast<int>(n), true;
}

[[maybe_unused]] const bool kRegistered = (engine::Assets::RegisterRecordKind<ButtonStyle>(), true);

}  // namespace

std::shared_ptr<ButtonStyle> ButtonStyle::FromJson(const nlohmann::json& json, std::string recordName,
                                                   std::string& error) {
  if (!json.is_object()) return error = "a button style is a JSON object", nullptr;
  auto style = std::make_shared<ButtonStyle>();
  style->name = std::move(recordName);
  for (const auto& [key, value] : json.items()) {
    bool ok = false;
    if (key == "bgColor") ok = ReadColor(value, style->bgColor, error);
    else if (key == "textColor") ok = ReadColor(value, style->textColor, error);
    else if (key == "bgheight") ok = ReadSize(value, style->bgheight, error);
    else if (key == "bgwidth") ok = ReadSize(value, style->bgwidth, error);
    else if (key == "fontSize") ok = ReadSize(value, style->fontSize, error);
    else return error = "unknown key '" + key + "'", nullptr;
    if (!ok) return error = "'" + key + "': " + error, nullptr;
  }
  return style;
}

}  // namespace vantor
