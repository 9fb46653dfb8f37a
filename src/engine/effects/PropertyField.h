#pragma once
// Registers a reflected field that goes through a getter and a setter instead of a data member,
// so the setter's checks (clamping, refusing bad values) also apply to asset content.
// Only for value types whose codec sets the value at once (not object references, which are
// resolved later into the field itself).
//
//   ENGINE_REFLECT(AudioSource) {
//     AddPropertyField(info, "volume", &AudioSource::volume, &AudioSource::SetVolume);
//   }
#include <string>
#include <type_traits>

#include "engine/reflect/Reflection.h"

namespace engine {

template <class T, class Get, class V>
void AddPropertyField(ClassInfo& info, std::string name, Get (T::*getter)() const, void (T::*setter)(V)) {
  using Value = std::remove_cvref_t<V>;
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = FieldCodec<Value>::TypeName();
  f.set = [setter](Component& c, const nlohmann::json& json, LoadContext& ctx, std::string& error) {
    Value value{};
    if (!FieldCodec<Value>::Set(value, json, ctx, error)) return false;
    (static_cast<T&>(c).*setter)(value);
    return true;
  };
  f.get = [getter](const Component& c) { return FieldCodec<Value>::Get((static_cast<const T&>(c).*getter)()); };
  info.fields.push_back(std::move(f));
}

}  // namespace engine
