#pragma once
// The reflection registry: each component class registers, next to its definition, the fields
// that content may set and the methods that may be called by name. Delayed calls, animation
// events, remote calls and UI call lists dispatch through it, and asset loading sets fields
// through it.
//
//   ENGINE_REFLECT(Counter) {
//     Base<engine::Component>();           // optional: inherit a registered base's members
//     Field("speed", &Counter::speed);
//     Property("volume", &Counter::volume, &Counter::SetVolume);  // through the setter's checks
//     Method("subtractValue", &Counter::subtractValue);
//   }
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Routine.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/MethodArg.h"

namespace engine {

class Component;

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Sets the field from asset JSON; false with `error` when the value does not fit.
  std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> set;
  // The field's value as JSON (for field access by name); null when it has no plain form.
  std::function<nlohmann::json(const Component&)> get;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> invoke;
  // Set for methods that return a routine: the routine is started on the component.
  std::function<Routine(Component&, const MethodArg&)> routine;
  // Converts the argument to the method's kind and calls it; false with `error` when it cannot.
  bool Call(Component& target, const MethodArg& given, std::string& error) const;
};

// A method other clients may call by name through the multiplayer service: several typed
// parameters (int, float, bool, text, vector) and a call only with exactly those kinds.
struct RemoteMethodInfo {
  std::string name;
  std::vector<ArgKind> params;
  std::function<void(Component&, const std::vector<MethodArg>&)> invoke;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> base;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<RemoteMethodInfo> remoteMethods;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  // The remote-callable method of that name taking exactly `kinds` (this class or a base).
  const RemoteMethodInfo* FindRemoteMethod(std::string_view methodName, const std::vector<ArgKind>& kinds) const;
};

class Registry {
 public:
  static const ClassInfo* Find(std::string_view name);
  static const ClassInfo* Find(std::type_index type);
  // Refuses (and logs) a second class of the same name.
  static void Add(ClassInfo info);
  static std::vector<std::string> ClassNames();
};

// The kind of an argument as given (None for an empty one).
ArgKind KindOf(const MethodArg& arg);

// Converts a method argument to the kind a method takes; nullopt when it cannot.
std::optional<MethodArg> ConvertArg(const MethodArg& given, ArgKind wanted);

template <class A> struct ArgTraits;
template <> struct ArgTraits<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::String; };
template <> struct ArgTraits<Ref<Object>> { static constexpr ArgKind kind = ArgKind::Object; };
template <> struct ArgTraits<TemplateRef> { static constexpr ArgKind kind = ArgKind::Template; };
template <> struct ArgTraits<Vector3> { static constexpr ArgKind kind = ArgKind::Vector3; };

template <class T>
class ClassBuilder {
 public:
  ClassInfo info;

  template <class B>
  void Base() {
    static_assert(std::is_base_of_v<B, T>);
    info.base = std::type_index(typeid(B));
  }

  template <class F>
  void Field(std::string fieldName, F T::*member) {
    FieldInfo f;
    f.name = std::move(fieldName);
    f.typeName = FieldCodec<F>::TypeName();
    f.set = [member](Component& c, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
      return FieldCodec<F>::Set(static_cast<T&>(c).*member, value, ctx, error);
    };
    f.get = [member](const Component& c) { return FieldCodec<F>::Get(static_cast<const T&>(c).*member); };
    info.fields.push_back(std::move(f));
  }

  // A field content sets through the class's own checks instead of straight into a member.
  // `get(object)` reads the value; `set(object, value, error)` applies it, or returns false with
  // `error` to refuse it. For plain values only: a decoded value must not be referred to by a
  // deferred fixup, so object and component references stay ordinary fields.
  template <class V, class Get, class Set>
  void Property(std::string fieldName, Get get, Set set) {
    FieldInfo f;
    f.name = std::move(fieldName);
    f.typeName = FieldCodec<V>::TypeName();
    f.set = [set](Component& c, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
      V decoded{};
      if (!FieldCodec<V>::Set(decoded, value, ctx, error)) return false;
      return set(static_cast<T&>(c), decoded, error);
    };
    f.get = [get](const Component& c) { return FieldCodec<V>::Get(get(static_cast<const T&>(c))); };
    info.fields.push_back(std::move(f));
  }
  // The same through a getter and a setter of the class: the setter's checks (clamping, keeping
  // the old value) apply, and nothing is refused.
  template <class G, class V>
  void Property(std::string fieldName, G (T::*getter)() const, void (T::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    Property<Value>(
        std::move(fieldName), [getter](const T& c) { return (c.*getter)(); },
        [setter](T& c, const Value& value, std::string&) {
          (c.*setter)(value);
          return true;
        });
  }

  void Method(std::string methodName, void (T::*m)()) {
    MethodInfo mi;
    mi.name = std::move(methodName);
    mi.invoke = [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); };
    info.methods.push_back(std::move(mi));
  }
  template <class A>
  void Method(std::string methodName, void (T::*m)(A)) {
    using Arg = std::remove_cvref_t<A>;
    MethodInfo mi;
    mi.name = std::move(methodName);
    mi.arg = ArgTraits<Arg>::kind;
    mi.invoke = [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(std::get<Arg>(a)); };
    info.methods.push_back(std::move(mi));
  }
  // Registers a method that other clients may call (see RemoteMethodInfo).
  template <class... A>
  void RemoteMethod(std::string methodName, void (T::*m)(A...)) {
    static_assert(((ArgTraits<std::remove_cvref_t<A>>::kind == ArgKind::Int ||
                    ArgTraits<std::remove_cvref_t<A>>::kind == ArgKind::Float ||
                    ArgTraits<std::remove_cvref_t<A>>::kind == ArgKind::Bool ||
                    ArgTraits<std::remove_cvref_t<A>>::kind == ArgKind::String ||
                    ArgTraits<std::remove_cvref_t<A>>::kind == ArgKind::Vector3) && ...),
                  "remote calls carry ints, floats, bools, texts and vectors only");
    RemoteMethodInfo mi;
    mi.name = std::move(methodName);
    mi.params = {ArgTraits<std::remove_cvref_t<A>>::kind...};
    mi.invoke = [m](Component& c, const std::vector<MethodArg>& a) {
      [&]<size_t... I>(std::index_sequence<I...>) {
        (static_cast<T&>(c).*m)(std::get<std::remove_cvref_t<A>>(a[I])...);
      }(std::index_sequence_for<A...>{});
    };
    info.remoteMethods.push_back(std::move(mi));
  }
  void Method(std::string methodName, Routine (T::*m)()) {
    MethodInfo mi;
    mi.name = std::move(methodName);
    mi.routine = [m](Component& c, const MethodArg&) { return (static_cast<T&>(c).*m)(); };
    info.methods.push_back(std::move(mi));
  }
  template <class A>
  void Method(std::string methodName, Routine (T::*m)(A)) {
    using Arg = std::remove_cvref_t<A>;
    MethodInfo mi;
    mi.name = std::move(methodName);
    mi.arg = ArgTraits<Arg>::kind;
    mi.routine = [m](Component& c, const MethodArg& a) { return (static_cast<T&>(c).*m)(std::get<Arg>(a)); };
    info.methods.push_back(std::move(mi));
  }
};

template <class T, class Builder>
bool RegisterClass(const char* name) {
  Builder builder;
  builder.info.name = name;
  builder.info.type = std::type_index(typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    builder.info.create = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
  Registry::Add(std::move(builder.info));
  return true;
}

}  // namespace engine

#define ENGINE_REFLECT_NAMED(Type, Name)                                              \
  namespace {                                                                         \
  struct Type##Reflection : ::engine::ClassBuilder<Type> {                            \
    Type##Reflection();                                                               \
  };                                                                                  \
  [[maybe_unused]] const bool Type##Registered =                                      \
      ::engine::RegisterClass<Type, Type##Reflection>(Name);                          \
  }                                                                                   \
  Type##Reflection::Type##Reflection()

#define ENGINE_REFLECT(Type) ENGINE_REFLECT_NAMED(Type, #Type)
