/*
 * Translates call arguments between the service's values and the engine's method arguments, and
 * runs arriving calls on an object's components. ToWireValues serves the sending side;
 * DispatchRemote serves the receiving side and passes everything through ToMethodArgs first.
 * Methods are matched by name and by the kinds of the converted arguments, so a conversion that
 * changed a kind would also change which method is found.
 */
#include "services/mp/RemoteDispatch.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor::services::mp {

std::optional<std::vector<engine::MethodArg>> ToMethodArgs(const std::vector<Value>& values,
                                                           std::string& error) {
  // The number of arguments is checked before any is converted, so an oversized list costs no
  // work. Each later failure also gives up the whole list, so a method never runs with part of its
  // arguments.
  if (values.size() > kMaxArgs) {
    error = "more than " + std::to_string(kMaxArgs) + " arguments";
    return std::nullopt;
  }
  std::vector<engine::MethodArg> out;
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    // Counted from 1 for the log: a bad value at index 1 is reported as argument 2.
    const std::string where = "argument " + std::to_string(i + 1) + ": ";
    if (const auto* n = std::get_if<int32_t>(&v)) {
      out.emplace_back(int{*n});
    } else if (const auto* f = std::get_if<float>(&v)) {
      // NaN and infinities are stopped here, so receiving methods need not check their floats for
      // them; vectors get the same test below.
      if (!std::isfinite(*f)) {
        error = where + "not a finite float";
        return std::nullopt;
      }
      out.emplace_back(*f);
    } else if (const auto* b = std::get_if<bool>(&v)) {
      out.emplace_back(*b);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      if (s->size() > kMaxArgTextBytes || !IsValidUtf8(*s)) {
        error = where + "text too long or not UTF-8";
        return std::nullopt;
      }
      out.emplace_back(*s);
    } else if (const auto* p = std::get_if<Vec3>(&v)) {
      if (!IsFiniteValue(v)) {
        error = where + "not a finite vector";
        return std::nullopt;
      }
      out.emplace_back(engine::Vector3((*p)[0], (*p)[1], (*p)[2]));
    } else {
      error = where + std::string(ValueKindName(v)) + " is not a method argument";
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::vector<Value>> ToWireValues(const std::vector<engine::MethodArg>& args, std::string& error) {
  std::vector<Value> out;
  for (const engine::MethodArg& a : args) {
    if (const auto* n = std::get_if<int>(&a)) out.emplace_back(int32_t{*n});
    else if (const auto* f = std::get_if<float>(&a)) out.emplace_back(*f);
    else if (const auto* b = std::get_if<bool>(&a)) out.emplace_back(*b);
    else if (const auto* s = std::get_if<std::string>(&a)) out.emplace_back(*s);
    else if (const auto* v = std::get_if<engine::Vector3>(&a)) out.emplace_back(Vec3{v->x, v->y, v->z});
    else {
      // Fails on the first kind with no wire form, and the caller then sends nothing.
      error = std::string(engine::ArgKindName(engine::KindOf(a))) + " arguments do not travel";
      return std::nullopt;
    }
  }
  return out;
}

int DispatchRemote(engine::Object& object, std::string_view method, const std::vector<Value>& args) {
  std::string error;
  const auto converted = ToMethodArgs(args, error);
  if (!converted) {
    engine::Log::Warning("Remote call '" + std::string(method) + "' on '" + object.name + "' dropped: " + error);
    return 0;
  }
  // Taken from the converted arguments, since these are what the method receives.
  std::vector<engine::ArgKind> kinds;
  for (const engine::MethodArg& a : *converted) kinds.push_back(engine::KindOf(a));
  // Gathered first: a receiver may add or remove components.
  std::vector<std::pair<engine::Ref<engine::Component>, const engine::RemoteMethodInfo*>> receivers;
  for (const auto& c : object.components()) {
    const engine::ClassInfo* info = c->classInfo();
    // A component without class information is passed over. Several components may offer the
    // method, and each of them runs it.
    if (const engine::RemoteMethodInfo* m = info ? info->FindRemoteMethod(method, kinds) : nullptr)
      receivers.emplace_back(engine::Ref<engine::Component>(c.get()), m);
  }
  if (receivers.empty()) {
    std::string signature;
    for (engine::ArgKind k : kinds) signature += (signature.empty() ? "" : ", ") + std::string(engine::ArgKindName(k));
    engine::Log::Warning("Remote call '" + std::string(method) + "(" + signature + ")': no component of '" +
                         object.name + "' offers it; dropped");
    return 0;
  }
  int ran = 0;
  for (auto& [component, m] : receivers) {
    // Empty when a receiver that ran earlier in this loop removed the component; it is skipped and
    // left out of the returned count.
    if (!component) continue;
    m->invoke(*component, *converted);
    ++ran;
  }
  return ran;
}

}  // namespace vantor::services::mp
