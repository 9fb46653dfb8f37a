#pragma once
// Curve fields in assets: a list of keys, each [time, value] or [time, value, inTangent,
// outTangent]. Keys must be finite numbers with distinct times.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Curve.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<Curve> {
  static const char* TypeName() { return "curve"; }
  static bool Set(Curve& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    if (!v.is_array()) return error = "expected a list of keys [time, value(, inTangent, outTangent)]", false;
    Curve curve;
    for (size_t i = 0; i < v.size(); ++i) {
      const nlohmann::json& k = v[i];
      if (!k.is_array() || (k.size() != 2 && k.size() != 4))
        return error = "key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out]", false;
      float n[4] = {0, 0, 0, 0};
      if (!codec::ReadFloats(k, n, k.size(), error)) return error = "key " + std::to_string(i) + ": " + error, false;
      if (curve.AddKey(Keyframe{n[0], n[1], n[2], n[3]}) < 0)
        return error = "key " + std::to_string(i) + ": a key at that time exists", false;
    }
    f = std::move(curve);
    return true;
  }
  static nlohmann::json Get(const Curve& f) {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : f.keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
  }
};

}  // namespace engine
