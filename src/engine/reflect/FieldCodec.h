/*
 * Turns asset JSON into typed fields and back through one codec per type, picked at compile time.
 * Set checks the value and writes the field, or returns false with a reason in `error`; Get gives
 * a JSON form. Plain values are decoded on the spot, templates come through the LoadContext, and
 * lists hand each item to the item type's codec. References only queue a fixup, so their field
 * must keep its address until LoadContext::RunFixups has run.
 */
#pragma once
// How a field of each type is read from asset JSON and shown as JSON. Other headers add
// specialisations for their own asset types (state machines, data records).
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

class Object;
class Component;

// Left undefined, so a field of an unsupported type fails to compile. `Enable` lets one
// specialisation cover all enum types.
template <class T, class Enable = void>
struct FieldCodec;

namespace codec {
bool ReadFloat(const nlohmann::json& v, float& out, std::string& error);
bool ReadFloats(const nlohmann::json& v, float* out, size_t count, std::string& error);
// Object references are a path within the file ("Canvas/Counter"), or null.
bool ReadObjectPath(const nlohmann::json& v, std::string& path, std::string& error);
std::string TemplatePathOf(const TemplateRef& t);
}  // namespace codec

template <>
struct FieldCodec<int> {
  static const char* TypeName() { return "int"; }
  static bool Set(int& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    if (v.is_boolean()) return f = v.get<bool>(), true;
    if (v.is_number_integer()) {
      // Read as 64 bits first, so 3000000000 is refused instead of wrapping to a negative int. A
      // value written as 2.0 is not an integer to the JSON library and is refused below.
      auto n = v.get<int64_t>();
      if (n < INT32_MIN || n > INT32_MAX) return error = "integer out of range", false;
      return f = static_cast<int>(n), true;
    }
    return error = "expected an integer", false;
  }
  static nlohmann::json Get(int f) { return f; }
};

template <>
struct FieldCodec<float> {
  static const char* TypeName() { return "float"; }
  static bool Set(float& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    return codec::ReadFloat(v, f, error);
  }
  static nlohmann::json Get(float f) { return f; }
};

template <>
struct FieldCodec<double> {
  static const char* TypeName() { return "double"; }
  static bool Set(double& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    // `x` serves only as a check: the value must fit a float, so 1e300 is refused. The field is
    // then read again at full double precision.
    float x;
    if (!codec::ReadFloat(v, x, error)) return false;
    f = v.get<double>();
    return true;
  }
  static nlohmann::json Get(double f) { return f; }
};

template <>
struct FieldCodec<bool> {
  static const char* TypeName() { return "bool"; }
  static bool Set(bool& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    if (v.is_boolean()) return f = v.get<bool>(), true;
    // Flags written as 0 and 1 load too; 1.0 and "true" are refused.
    if (v.is_number_integer()) return f = v.get<int64_t>() != 0, true;
    return error = "expected true or false", false;
  }
  static nlohmann::json Get(bool f) { return f; }
};

template <>
struct FieldCodec<std::string> {
  static const char* TypeName() { return "string"; }
  static bool Set(std::string& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    if (v.is_null()) return f.clear(), true;
    if (!v.is_string()) return error = "expected a text", false;
    return f = v.get<std::string>(), true;
  }
  static nlohmann::json Get(const std::string& f) { return f; }
};

template <>
struct FieldCodec<Vector3> {
  static const char* TypeName() { return "vector3"; }
  static bool Set(Vector3& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    // Decoded into a local first, so [1, 2, "x"] is refused without changing part of the field.
    float xyz[3];
    if (!codec::ReadFloats(v, xyz, 3, error)) return false;
    return f = {xyz[0], xyz[1], xyz[2]}, true;
  }
  static nlohmann::json Get(const Vector3& f) { return {f.x, f.y, f.z}; }
};

template <>
struct FieldCodec<Vector2> {
  static const char* TypeName() { return "vector2"; }
  static bool Set(Vector2& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    float xy[2];
    if (!codec::ReadFloats(v, xy, 2, error)) return false;
    return f = {xy[0], xy[1]}, true;
  }
  static nlohmann::json Get(const Vector2& f) { return {f.x, f.y}; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
  static const char* TypeName() { return "rotation"; }
  static bool Set(Quaternion& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    float xyz[3];
    if (!codec::ReadFloats(v, xyz, 3, error)) return false;
    return f = Quaternion::Euler(xyz[0], xyz[1], xyz[2]), true;
  }
  static nlohmann::json Get(const Quaternion& f) {
    // Several angle triples describe the same rotation, so these may differ from the angles that
    // were loaded.
    Vector3 e = f.eulerAngles();
    return {e.x, e.y, e.z};
  }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB[AA]".
template <>
struct FieldCodec<Color> {
  static const char* TypeName() { return "color"; }
  static bool Set(Color& f, const nlohmann::json& v, LoadContext&, std::string& error);
  static nlohmann::json Get(const Color& f) { return {f.r, f.g, f.b, f.a}; }
};

// Enumerations are stored as their integer value; out-of-range values are refused by the
// enum's own Valid() check when it provides one (see ENGINE_ENUM_RANGE).
template <class E>
struct EnumRange {
  // Without ENGINE_ENUM_RANGE any int passes, even one that matches no enumerator.
  static constexpr int min = INT32_MIN;
  static constexpr int max = INT32_MAX;
};
// Both bounds are inclusive: with 0 and 2, a value of 3 is refused. Use it at global scope, before
// FieldCodec<E>::Set is first instantiated, since a specialisation must come before its first use.
#define ENGINE_ENUM_RANGE(E, lo, hi)        \
  template <>                               \
  struct engine::EnumRange<E> {             \
    static constexpr int min = (lo);        \
    static constexpr int max = (hi);        \
  }

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* TypeName() { return "enum"; }
  static bool Set(E& f, const nlohmann::json& v, LoadContext&, std::string& error) {
    if (!v.is_number_integer()) return error = "expected an integer enum value", false;
    auto n = v.get<int64_t>();
    if (n < EnumRange<E>::min || n > EnumRange<E>::max) return error = "enum value out of range", false;
    return f = static_cast<E>(n), true;
  }
  static nlohmann::json Get(E f) { return static_cast<int64_t>(f); }
};

template <>
struct FieldCodec<TemplateRef> {
  static const char* TypeName() { return "template"; }
  static bool Set(TemplateRef& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
    if (v.is_null()) return f.reset(), true;
    if (!v.is_string()) return error = "expected a template resource path", false;
    // Assigned before the result is tested, so a failed load leaves the field empty rather than
    // with its old value.
    f = ctx.LoadTemplate(v.get<std::string>(), error);
    return f != nullptr;
  }
  static nlohmann::json Get(const TemplateRef& f) {
    if (!f) return nullptr;
    return codec::TemplatePathOf(f);
  }
};

// References to objects and components of the same file, resolved once the whole tree exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static const char* TypeName() { return "reference"; }
  // True means only that the value has the right form. Whether the path leads anywhere is known
  // when the fixup runs, and a failure then goes to ctx.errors through Fail.
  static bool Set(Ref<T>& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
    std::string path;
    if (!codec::ReadObjectPath(v, path, error)) return false;
    if (v.is_null()) return f.reset(), true;
    // Copied because ctx.place may name another value by the time the fixup runs; the fixup puts
    // it back so that Fail reports this field.
    std::string place = ctx.place;
    // The field and the context are captured by reference, so both must still be at the same
    // address when the fixup runs; a local that is decoded and then copied cannot be the target.
    ctx.Defer([&f, &ctx, path, place] {
      ctx.place = place;
      Object* target = ctx.ResolveObject(path);
      if (!target) {
        ctx.Fail("no object at path '" + path + "'");
        return;
      }
      if constexpr (std::is_same_v<T, Object>) {
        f = Ref<Object>(target);
      } else {
        T* component = target->template GetComponent<T>();
        if (!component) {
          ctx.Fail("object '" + path + "' has no component of the field's type");
          return;
        }
        f = Ref<T>(component);
      }
    });
    return true;
  }
  static nlohmann::json Get(const Ref<T>&) { return nullptr; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeNameText() { return std::string("list of ") + FieldCodec<T>::TypeName(); }
  static const char* TypeName() { return "list"; }
  static bool Set(std::vector<T>& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
    if (!v.is_array()) return error = "expected a list", false;
    f.clear();
    // Sized once before decoding, so the address of f[i] stays fixed for reference fixups;
    // appending one by one could move items already captured.
    f.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (!FieldCodec<T>::Set(f[i], v[i], ctx, error)) {
        // Nested lists stack the prefix, as in "item 2: item 0: expected an integer". The old
        // contents are gone by now, and items before the bad one stay decoded.
        error = "item " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    return true;
  }
  static nlohmann::json Get(const std::vector<T>& f) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : f) out.push_back(FieldCodec<T>::Get(item));
    return out;
  }
};

}  // namespace engine
