/*
 * Keeps the process-wide table of reflected classes and calls their methods by name. RegisterClass
 * fills the table through Registry::Add, during static initialisation when ENGINE_REFLECT is used.
 * Callers then look a class up by name or type and search it for a field or method, going on to
 * its registered bases. MethodInfo::Call fits the argument to the parameter with ConvertArg, then
 * runs the method or starts its routine.
 */
#include "engine/reflect/Reflection.h"

#include <map>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct RegistryData {
  // Map entries do not move when others are added, so the pointers in byType stay valid.
  // std::less<> allows lookup by string_view without building a string.
  std::map<std::string, ClassInfo, std::less<>> byName;
  std::unordered_map<std::type_index, const ClassInfo*> byType;
};
// Built on first use, because registrations run from static initialisers in separate source files,
// whose order is not fixed.
RegistryData& Data() {
  static RegistryData data;
  return data;
}
}  // namespace

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    case ArgKind::Template: return "template";
    case ArgKind::Vector3: return "vector3";
  }
  return "?";
}

// A class's own fields come first, so they hide base fields of the same name. The base is looked
// up on each search, so it may register after the derived class; an unregistered base ends the
// search.
const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const ClassInfo* c = this; c; c = c->base ? Registry::Find(*c->base) : nullptr)
    for (const auto& f : c->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

// Matches the name alone: of two methods with one name in a class, the first registered is found.
const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
  for (const ClassInfo* c = this; c; c = c->base ? Registry::Find(*c->base) : nullptr)
    for (const auto& m : c->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

const RemoteMethodInfo* ClassInfo::FindRemoteMethod(std::string_view methodName,
                                                    const std::vector<ArgKind>& kinds) const {
  // Kinds are compared without conversion, so {Int} does not match a method taking {Float}, and
  // overloads can share a name.
  for (const ClassInfo* c = this; c; c = c->base ? Registry::Find(*c->base) : nullptr)
    for (const auto& m : c->remoteMethods)
      if (m.name == methodName && m.params == kinds) return &m;
  return nullptr;
}

ArgKind KindOf(const MethodArg& arg) {
  // The numbers are positions in the MethodArg variant and must change along with it.
  switch (arg.index()) {
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::Bool;
    case 4: return ArgKind::String;
    case 5: return ArgKind::Object;
    case 6: return ArgKind::Template;
    case 7: return ArgKind::Vector3;
    default: return ArgKind::None;
  }
}

const ClassInfo* Registry::Find(std::string_view name) {
  auto& d = Data();
  auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : &it->second;
}

const ClassInfo* Registry::Find(std::type_index type) {
  auto& d = Data();
  auto it = d.byType.find(type);
  return it == d.byType.end() ? nullptr : it->second;
}

void Registry::Add(ClassInfo info) {
  auto& d = Data();
  if (d.byName.count(info.name)) {
    Log::Error("Reflection: a second class named '" + info.name + "' was not registered");
    return;
  }
  std::string name = info.name;
  auto type = info.type;
  auto [it, _] = d.byName.emplace(std::move(name), std::move(info));
  // Points at the stored entry, not at `info`, which has been moved from. If one type is added
  // under two names, lookup by type gives the later one.
  d.byType[type] = &it->second;
}

std::vector<std::string> Registry::ClassNames() {
  std::vector<std::string> out;
  for (const auto& [name, _] : Data().byName) out.push_back(name);
  return out;
}

std::optional<MethodArg> ConvertArg(const MethodArg& given, ArgKind wanted) {
  // A missing argument gives the kind's default value, as an event without a parameter does.
  if (std::holds_alternative<std::monostate>(given)) {
    switch (wanted) {
      case ArgKind::None: return MethodArg{};
      case ArgKind::Int: return MethodArg{0};
      case ArgKind::Float: return MethodArg{0.f};
      case ArgKind::Bool: return MethodArg{false};
      case ArgKind::String: return MethodArg{std::string()};
      case ArgKind::Object: return MethodArg{Ref<Object>()};
      case ArgKind::Template: return MethodArg{TemplateRef()};
      case ArgKind::Vector3: return MethodArg{Vector3()};
    }
  }
  switch (wanted) {
    // A method without a parameter drops whatever was given.
    case ArgKind::None: return MethodArg{};
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&given)) return MethodArg{*i};
      // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
      if (auto* f = std::get_if<float>(&given)) return MethodArg{static_cast<int>(*f)};
      if (auto* b = std::get_if<bool>(&given)) return MethodArg{*b ? 1 : 0};
      return std::nullopt;
    // A bool is refused here, though Int accepts one; text is not parsed for either.
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&given)) return MethodArg{*f};
      if (auto* i = std::get_if<int>(&given)) return MethodArg{static_cast<float>(*i)};
      return std::nullopt;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&given)) return MethodArg{*b};
      if (auto* i = std::get_if<int>(&given)) return MethodArg{*i != 0};
      return std::nullopt;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&given)) return MethodArg{*s};
      return std::nullopt;
    case ArgKind::Object:
      if (auto* o = std::get_if<Ref<Object>>(&given)) return MethodArg{*o};
      return std::nullopt;
    case ArgKind::Template:
      if (auto* t = std::get_if<TemplateRef>(&given)) return MethodArg{*t};
      return std::nullopt;
    case ArgKind::Vector3:
      if (auto* v = std::get_if<Vector3>(&given)) return MethodArg{*v};
      return std::nullopt;
  }
  return std::nullopt;
}

bool MethodInfo::Call(Component& target, const MethodArg& given, std::string& error) const {
  // The result holds the kind named by `arg`, which is what the wrappers made by ClassBuilder read
  // with std::get.
  auto converted = ConvertArg(given, arg);
  if (!converted) {
    error = std::string("the argument does not fit a ") + ArgKindName(arg) + " parameter";
    return false;
  }
  // For a routine, true means that it was handed to StartRoutine, not that it has finished.
  if (routine) {
    target.StartRoutine(routine(target, *converted));
    return true;
  }
  invoke(target, *converted);
  return true;
}

}  // namespace engine
