#pragma once
// A content reference to one component of an object of the same file:
//   { "object": "Path/To/Object", "type": "ClassName" }
// ("" is a template's root). The component is the first one on that object of the named class or
// of a class derived from it; an object without one is a load error naming the place.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"

namespace vantor {

struct ComponentRef {
  engine::Ref<engine::Component> component;

  engine::Component* get() const { return component.get(); }
  engine::Component* operator->() const { return component.get(); }
  explicit operator bool() const { return static_cast<bool>(component); }

  // True when `c`'s class is `type` or derives from it.
  static bool IsOfClass(const engine::Component& c, const std::string& type);
};

}  // namespace vantor

template <>
struct engine::FieldCodec<vantor::ComponentRef> {
  static const char* TypeName() { return "component reference"; }
  static bool Set(vantor::ComponentRef& f, const nlohmann::json& v, LoadContext& ctx, std::string& error);
  static nlohmann::json Get(const vantor::ComponentRef&) { return nullptr; }
};
