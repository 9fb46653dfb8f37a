/*
 * Loads, stores and runs lists of method calls on components, named by text. Load works in two
 * passes: it first parses and checks the whole list, then defers the lookup of object paths until
 * the tree exists. Invoke finds the receiving components afresh each time through Receivers, which
 * the deferred pass also uses to report a bad target at load. The counter in generation_ ties
 * deferred work to the list contents it was made for.
 */
#include "engine/ui/CallList.h"

#include <set>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {
namespace {

using nlohmann::json;

// The component's class or one of its registered bases is called `name`.
bool IsClass(const Component& c, std::string_view name) {
  // Walks up the registered base classes, so a call that names a base class also reaches a
  // component of a derived one.
  for (const ClassInfo* info = c.classInfo(); info; info = info->base ? Registry::Find(*info->base) : nullptr)
    if (info->name == name) return true;
  return false;
}

// The components a call reaches on its target: the first of the named class, or every one that
// has the method.
std::vector<Ref<Component>> Receivers(const Object& target, const Call& call) {
  std::vector<Ref<Component>> out;
  for (const auto& c : target.components()) {
    // A named class stops at the first match in component order; without a name, the search goes
    // on to collect each component that has the method.
    if (!call.component.empty()) {
      if (IsClass(*c, call.component)) {
        out.emplace_back(c.get());
        break;
      }
    } else if (c->HasMethod(call.method)) {
      out.emplace_back(c.get());
    }
  }
  return out;
}

std::string Describe(const Call& call) {
  return (call.component.empty() ? std::string() : call.component + ".") + call.method;
}

// Reads a call's "arg". An object argument is only checked here (a path) and resolved later.
bool ReadArg(const json& v, LoadContext& ctx, Call& call, std::string& objectPath, std::string& error) {
  call.argJson = v;
  call.hasArg = true;
  // Here and below, the comma expression stores the value or the error text first and then returns
  // the bool after it.
  if (v.is_boolean()) return call.arg = v.get<bool>(), true;
  if (v.is_number_integer()) {
    // Unsigned values are tested as uint64_t, because a huge one read as int64_t would turn
    // negative: 18446744073709551615 would become -1 and pass. So 3000000000 fails against
    // 2147483647 in the unsigned test, while -5 goes through the signed one.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                               : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
      return error = "integer out of range", false;
    return call.arg = static_cast<int>(v.get<int64_t>()), true;
  }
  if (v.is_number_float()) {
    float f = 0;
    if (!codec::ReadFloat(v, f, error)) return false;
    return call.arg = f, true;
  }
  if (v.is_string()) return call.arg = v.get<std::string>(), true;
  // Exactly one key is required, so an object holding both "template" and "object" falls through
  // to the error at the end.
  if (v.is_object() && v.size() == 1) {
    const auto it = v.begin();
    const std::string& key = it.key();
    const json& value = it.value();
    if (key == "template") {
      if (!value.is_string()) return error = "expected a template resource path", false;
      TemplateRef t = ctx.LoadTemplate(value.get<std::string>(), error);
      if (!t) return false;
      return call.arg = t, true;
    }
    if (key == "object") {
      if (!value.is_string()) return error = "expected an object path", false;
      objectPath = value.get<std::string>();
      // The empty reference already gives arg its object type, which lets Load compare it with the
      // method's parameter before the path is resolved.
      return call.arg = Ref<Object>(), true;
    }
    if (key == "vector3") {
      float xyz[3];
      if (!codec::ReadFloats(value, xyz, 3, error)) return false;
      return call.arg = Vector3{xyz[0], xyz[1], xyz[2]}, true;
    }
  }
  return error =
             "expected an int, float, bool, text, { \"template\": path }, { \"object\": path } or "
             "{ \"vector3\": [x, y, z] }",
         false;
}

}  // namespace

void CallList::Add(Object& target, std::string method, std::string component) {
  Call call;
  call.targetPath = target.name;
  call.target = Ref<Object>(&target);
  call.method = std::move(method);
  call.component = std::move(component);
  calls_.push_back(std::move(call));
}

void CallList::Add(Object& target, std::string method, std::string component, MethodArg arg) {
  // The other overload appends the call with hasArg false, so back() is the new entry and only its
  // argument is left to set.
  Add(target, std::move(method), std::move(component));
  calls_.back().hasArg = true;
  calls_.back().arg = std::move(arg);
}

void CallList::Clear() {
  calls_.clear();
  // Fixups still waiting for the removed calls compare against this counter and then do nothing,
  // even if new calls are added at the same indices.
  ++*generation_;
}

void CallList::Invoke(const MethodArg& eventValue) const {
  if (calls_.empty()) return;
  // A call may change this list (or destroy its owner's object later this frame): work on a copy.
  const std::vector<Call> snapshot = calls_;
  for (const Call& call : snapshot) {
    Object* target = call.target.get();
    if (!target) continue;  // destroyed since the list was made
    // The receivers are held as references because one call may destroy a component that is due to
    // be called next; the test before CallMethod skips it.
    std::vector<Ref<Component>> receivers = Receivers(*target, call);
    if (receivers.empty()) {
      Log::Error("UI call " + Describe(call) + ": object '" + target->name + "' has no component " +
                 (call.component.empty() ? "with that method" : "'" + call.component + "'"));
      continue;
    }
    const MethodArg& arg = call.hasArg ? call.arg : eventValue;
    for (const Ref<Component>& r : receivers)
      if (r) r->CallMethod(call.method, arg);
  }
}

bool CallList::Load(const json& v, LoadContext& ctx, std::string& error) {
  if (v.is_null()) {
    Clear();
    return true;
  }
  if (!v.is_array()) return error = "expected a list of calls", false;
  static const std::set<std::string, std::less<>> kKeys = {"target", "component", "method", "arg"};
  // Everything is parsed into locals, so a failure at any entry leaves the present calls_ and
  // generation_ as they were. objectArgs runs parallel to loaded and holds the path of an object
  // argument until the fixup needs it.
  std::vector<Call> loaded(v.size());
  std::vector<std::string> objectArgs(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const json& item = v[i];
    Call& call = loaded[i];
    auto fail = [&](const std::string& what) {
      error = "call " + std::to_string(i) + ": " + what;
      return false;
    };
    if (!item.is_object()) return fail("expected { \"target\": path, \"method\": name, ... }");
    // Unknown keys are errors because a misspelt "component" would otherwise go unnoticed and
    // widen the call to every component with the method.
    for (const auto& [key, _] : item.items())
      if (!kKeys.count(key)) return fail("unknown key '" + key + "'");
    if (!item.contains("target") || !item["target"].is_string())
      return fail("expected \"target\": an object path");
    call.targetPath = item["target"].get<std::string>();
    if (!item.contains("method") || !item["method"].is_string() || item["method"].get<std::string>().empty())
      return fail("expected \"method\": a method name");
    call.method = item["method"].get<std::string>();
    // Stays null when no component is named. The method's parameter type is then unknown, and the
    // argument check further down is skipped.
    const MethodInfo* method = nullptr;
    if (item.contains("component")) {
      if (!item["component"].is_string()) return fail("expected \"component\": a component name");
      call.component = item["component"].get<std::string>();
      const ClassInfo* info = Registry::Find(call.component);
      if (!info) return fail("unknown component '" + call.component + "'");
      method = info->FindMethod(call.method);
      if (!method) return fail("component '" + call.component + "' has no method '" + call.method + "'");
    }
    // A null "arg" counts as none: hasArg stays false and the call receives the event's value.
    if (item.contains("arg") && !item["arg"].is_null()) {
      std::string argError;
      if (!ReadArg(item["arg"], ctx, call, objectArgs[i], argError)) return fail("arg: " + argError);
      if (method && !ConvertArg(call.arg, method->arg))
        return fail(std::string("arg: does not fit the ") + ArgKindName(method->arg) + " parameter of '" +
                    call.method + "'");
    }
  }

  calls_ = std::move(loaded);
  // The counter starts at 0, so the first load's fixups expect 1. A second load raises it to 2,
  // and any of the first load's fixups that still run return early.
  uint64_t expected = ++*generation_;
  std::weak_ptr<uint64_t> generation = generation_;
  // Copied because the fixups overwrite ctx.place when they run. For the third call they append
  // "[2].target" or "[2].arg" to this prefix.
  const std::string place = ctx.place;
  for (size_t i = 0; i < calls_.size(); ++i) {
    // Captures the index rather than a pointer to the Call, since a later Add may reallocate
    // calls_. ctx is captured by reference and has to outlive the deferred work.
    ctx.Defer([this, generation, expected, i, place, objectPath = objectArgs[i], &ctx] {
      auto live = generation.lock();
      // The lock comes first because a failed one means that the counter is gone, and with it the
      // list that `this` points to; no member may be touched before that test.
      if (!live || *live != expected || i >= calls_.size()) return;
      Call& call = calls_[i];
      const std::string itemPlace = place + "[" + std::to_string(i) + "]";
      ctx.place = itemPlace + ".target";
      Object* target = ctx.ResolveObject(call.targetPath);
      if (!target) {
        ctx.Fail("no object at path '" + call.targetPath + "'");
      } else {
        call.target = Ref<Object>(target);
        if (Receivers(*target, call).empty())
          ctx.Fail("object '" + call.targetPath + "' has no component " +
                   (call.component.empty() ? "with a method '" + call.method + "'" : "'" + call.component + "'"));
      }
      // An empty path is valid in { "object": "" }, so objectPath alone cannot tell it from a call
      // without an object argument; the stored JSON settles it.
      if (!objectPath.empty() || (call.argJson.is_object() && call.argJson.contains("object"))) {
        ctx.place = itemPlace + ".arg";
        Object* argObject = ctx.ResolveObject(objectPath);
        if (!argObject)
          ctx.Fail("no object at path '" + objectPath + "'");
        else
          call.arg = Ref<Object>(argObject);
      }
    });
  }
  return true;
}

json CallList::ToJson() const {
  json out = json::array();
  for (const Call& call : calls_) {
    json item = {{"target", call.targetPath}, {"method", call.method}};
    if (!call.component.empty()) item["component"] = call.component;
    if (call.hasArg && !call.argJson.is_null()) item["arg"] = call.argJson;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace engine::ui
