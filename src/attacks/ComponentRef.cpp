/*
 * Turns a JSON object path and class name into a component reference in two stages. Set checks the
 * shape and the class name while the field is read, then defers the object lookup, whose failures
 * go to the load context because the return value is long gone by then. The deferred step takes
 * the first component that IsOfClass accepts.
 */
#include "attacks/ComponentRef.h"

#include "engine/core/Object.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Climbs from the component's own class through the base names; a base the registry does not know
// ends the climb with false.
bool ComponentRef::IsOfClass(const engine::Component& c, const std::string& type) {
  for (const engine::ClassInfo* info = c.classInfo(); info;
       info = info->base ? engine::Registry::Find(*info->base) : nullptr)
    if (info->name == type) return true;
  return false;
}

}  // namespace vantor

namespace engine {

bool FieldCodec<vantor::ComponentRef>::Set(vantor::ComponentRef& f, const nlohmann::json& v, LoadContext& ctx,
                                           std::string& error) {
  if (v.is_null()) return f.component.reset(), true;
  if (!v.is_object()) return error = "expected { \"object\": path, \"type\": class } or null", false;
  auto object = v.find("object");
  auto type = v.find("type");
  if (object == v.end() || !object->is_string() || type == v.end() || !type->is_string() || v.size() != 2)
    return error = "expected { \"object\": path, \"type\": class } (both texts, nothing else)", false;
  if (!Registry::Find(type->get<std::string>()))
    return error = "no component class '" + type->get<std::string>() + "'", false;
  std::string path = object->get<std::string>();
  std::string className = type->get<std::string>();
  // The place is copied and put back inside the deferred call so that its errors name this field.
  // `f` and `ctx` are captured by reference and must outlive that call.
  std::string place = ctx.place;
  ctx.Defer([&f, &ctx, path, className, place] {
    ctx.place = place;
    Object* target = ctx.ResolveObject(path);
    if (!target) {
      ctx.Fail("no object at path '" + path + "'");
      return;
    }
    for (const auto& c : target->components())
      if (vantor::ComponentRef::IsOfClass(*c, className)) {
        f.component = Ref<Component>(c.get());
        return;
      }
    ctx.Fail("object '" + path + "' has no " + className);
  });
  return true;
}

}  // namespace engine
