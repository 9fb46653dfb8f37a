/*
 * Holds the codec parts that are not templates: readers for numbers, lists and paths that return
 * false and fill `error` on a bad value, and the colour decoder built on them.
 */
#include "engine/reflect/FieldCodec.h"

#include "engine/assets/Template.h"

namespace engine::codec {

bool ReadFloat(const nlohmann::json& v, float& out, std::string& error) {
  if (!v.is_number()) return error = "expected a number", false;
  double d = v.get<double>();
  // Checked as a double before narrowing: 1e39 is finite here but outside the range of a float.
  if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return error = "number out of range", false;
  out = static_cast<float>(d);
  return true;
}

// A bad item leaves the earlier ones already written, so callers decode into a local array.
bool ReadFloats(const nlohmann::json& v, float* out, size_t count, std::string& error) {
  if (!v.is_array() || v.size() != count)
    return error = "expected a list of " + std::to_string(count) + " numbers", false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadFloat(v[i], out[i], error)) return false;
  return true;
}

bool ReadObjectPath(const nlohmann::json& v, std::string& path, std::string& error) {
  // Null succeeds with `path` untouched, so callers test for null themselves.
  if (v.is_null()) return true;
  if (v.is_string()) return path = v.get<std::string>(), true;
  return error = "expected an object path (text) or null", false;
}

std::string TemplatePathOf(const TemplateRef& t) { return t ? t->resourcePath() : std::string(); }

}  // namespace engine::codec

namespace engine {

bool FieldCodec<Color>::Set(Color& f, const nlohmann::json& v, LoadContext&, std::string& error) {
  if (v.is_string()) {
    auto parsed = Color::FromHex(v.get<std::string>());
    if (!parsed) return error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", false;
    f = *parsed;
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return error = "expected a colour [r, g, b] or [r, g, b, a]", false;
  // Alpha starts at 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  float c[4] = {0, 0, 0, 1};
  if (!codec::ReadFloats(v, c, v.size(), error)) return false;
  f = Color{c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace engine
