#pragma once
// Calls authored in content and raised by UI controls (a button's click, a toggle's change).
//
// In asset JSON a call list is
//   [ { "target": "Panel/Close",        // object path in the same file ("" is a template's root)
//       "component": "SettingsOptions", // optional: only this class; else every component of
//                                       // the target that has the method
//       "method": "CloseSettings",
//       "arg": 3 } ]                    // optional: int, float, bool, text, or
//                                       // { "template": "VantorPrefabs/X" }, { "object": "path" },
//                                       // { "vector3": [x, y, z] }
// A call without "arg" receives the value the event was raised with (a toggle's new state, a
// slider's value), or nothing for events without one. Targets are resolved once the file's tree
// exists; one that does not resolve is a load error naming the place. A call whose target has
// been destroyed since is skipped.
//
// BoundEvent<Args...> is what a control exposes: the content's call list plus listeners added
// from code (an engine::Event). Raising it runs the calls first, then the listeners.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/MethodArg.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::ui {

struct Call {
  std::string targetPath;  // as written in the file (empty for calls added from code)
  Ref<Object> target;
  std::string component;   // class name; empty = every component of the target with the method
  std::string method;
  bool hasArg = false;     // false: the raising event's value is passed
  MethodArg arg;
  nlohmann::json argJson;  // the argument as written, for reading the list back
};

class CallList {
 public:
  // Adds a call from code. Without `arg` the raising event's value is passed.
  void Add(Object& target, std::string method, std::string component = {});
  void Add(Object& target, std::string method, std::string component, MethodArg arg);
  void Clear();

  // Runs every call in order. `eventValue` is passed to calls that have no argument of their own.
  void Invoke(const MethodArg& eventValue = {}) const;

  const std::vector<Call>& calls() const { return calls_; }
  size_t size() const { return calls_.size(); }
  bool empty() const { return calls_.empty(); }

  // Asset loading (FieldCodec<CallList>).
  bool Load(const nlohmann::json& value, LoadContext& ctx, std::string& error);
  nlohmann::json ToJson() const;

 private:
  std::vector<Call> calls_;
  // Bumped by every load, so that fixups of a replaced list do nothing.
  std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
};

template <class... Args>
class BoundEvent {
  static_assert(sizeof...(Args) <= 1, "a UI event passes at most one value");

 public:
  using Listener = typename Event<Args...>::Listener;

  ListenerId AddListener(Listener listener) { return listeners_.AddListener(std::move(listener)); }
  // A listener that stops running once `owner` has been destroyed (a handler that captures its
  // component needs no removal in OnDestroyed).
  ListenerId AddListener(const Tracked& owner, Listener listener) {
    return listeners_.AddListener(owner, std::move(listener));
  }
  void RemoveListener(ListenerId id) { listeners_.RemoveListener(id); }
  // Removes the listeners added from code; the content's calls stay.
  void RemoveAllListeners() { listeners_.RemoveAllListeners(); }
  size_t ListenerCount() const { return listeners_.ListenerCount(); }

  CallList& calls() { return calls_; }
  const CallList& calls() const { return calls_; }

  void Invoke(Args... args) const {
    calls_.Invoke(ToArg(args...));
    listeners_.Invoke(args...);
  }

 private:
  static MethodArg ToArg() { return {}; }
  template <class A>
  static MethodArg ToArg(const A& value) {
    return MethodArg(std::in_place_type<A>, value);
  }

  CallList calls_;
  Event<Args...> listeners_;
};

}  // namespace engine::ui

namespace engine {

template <>
struct FieldCodec<ui::CallList> {
  static const char* TypeName() { return "call list"; }
  static bool Set(ui::CallList& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
    return f.Load(v, ctx, error);
  }
  static nlohmann::json Get(const ui::CallList& f) { return f.ToJson(); }
};

template <class... Args>
struct FieldCodec<ui::BoundEvent<Args...>> {
  static const char* TypeName() { return "call list"; }
  static bool Set(ui::BoundEvent<Args...>& f, const nlohmann::json& v, LoadContext& ctx, std::string& error) {
    return f.calls().Load(v, ctx, error);
  }
  static nlohmann::json Get(const ui::BoundEvent<Args...>& f) { return f.calls().ToJson(); }
};

}  // namespace engine
