#pragma once
// Reflection of checked fields: content sets them through a setter that may correct or refuse the
// value, so a UI component never holds a value its own setters would not allow (a fill above 1,
// a negative character limit). For plain values only: a decoded value must not be referred to by
// a deferred fixup, so object and component references stay ordinary fields.
#include <string>
#include <utility>

#include "engine/reflect/Reflection.h"

namespace engine::ui {

// `get(component)` reads the value; `set(component, value, error)` applies it and returns false
// with `error` to refuse it.
template <class T, class V, class Get, class Set>
void AddProperty(ClassInfo& info, std::string name, Get get, Set set) {
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = FieldCodec<V>::TypeName();
  f.set = [set](Component& c, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
    V decoded{};
    if (!FieldCodec<V>::Set(decoded, value, ctx, error)) return false;
    return set(static_cast<T&>(c), decoded, error);
  };
  f.get = [get](const Component& c) { return FieldCodec<V>::Get(get(static_cast<const T&>(c))); };
  info.fields.push_back(std::move(f));
}

}  // namespace engine::ui
