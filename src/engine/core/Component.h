#pragma once
// Base of every behaviour attached to an object. The runtime calls the virtual callbacks in the
// frame order described in Runtime.h; a disabled component gets no frame, physics, after-frame or
// contact callbacks, but its routines and delayed calls go on.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/MethodArg.h"

namespace engine {

class Object;
class Transform;
class Volume;
class Runtime;
struct ClassInfo;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  Object& object() const { return *object_; }
  Transform& transform() const;
  Runtime& runtime() const;
  // The owning object's name (a shorthand used by many behaviours).
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Neighbours on the same object (or below / above it).
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  bool CompareTag(std::string_view tag) const;

  // --- callbacks (order within a frame: Runtime.h; contacts: PhysicsWorld.h) ---
  // Once, the first time the component is on an active object (at once when added to one);
  // enabled or not.
  virtual void OnCreated() {}
  // Each time it becomes enabled on an object active in the hierarchy (after OnCreated).
  virtual void OnEnabled() {}
  // Once, on the frame after its creation, before its first OnPhysicsStep or OnFrame; a component
  // created disabled gets it on the first frame after it is first enabled.
  virtual void OnFirstFrame() {}
  // Every frame while enabled and started, after the physics steps.
  virtual void OnFrame() {}
  // Every fixed physics step (0.02 s of scaled time) while enabled and started.
  virtual void OnPhysicsStep() {}
  // Every frame after the state machines advance, while enabled and started.
  virtual void OnAfterFrame() {}
  // On the first physics step a volume of its object touches `other`.
  virtual void OnContactEnter(Volume& /*other*/) {}
  // On each later step the touch lasts.
  virtual void OnContactStay(Volume& /*other*/) {}
  // On the first step the volumes are apart again (or one of them is gone).
  virtual void OnContactExit(Volume& /*other*/) {}
  // A solid contact between two volumes (not triggers), on its first step.
  virtual void OnCollisionEnter(Volume& /*other*/) {}
  // Each time it stops being enabled on an active object, and before OnDestroyed.
  virtual void OnDisabled() {}
  // Once, in the end-of-frame destruction pass of the frame it was destroyed (or whose delay ran
  // out); the component is still reachable, its Refs read empty afterwards.
  virtual void OnDestroyed() {}
  // Once per created component when the application quits (before any destruction).
  virtual void OnQuit() {}

  // --- timed routines ---
  RoutineHandle StartRoutine(Routine routine);
  // Starts a method that returns a Routine, by its registered name.
  RoutineHandle StartRoutine(std::string_view methodName);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  // --- calls delayed or repeated by method name (scaled time) ---
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float firstDelay, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // --- reflection ---
  const ClassInfo* classInfo() const;
  const std::string& className() const;
  // Calls a registered method by name. Returns false when the class has no such method (or the
  // argument cannot be converted); `logMissing` writes that to the log.
  bool CallMethod(std::string_view method, const MethodArg& arg = {}, bool logMissing = true);
  bool HasMethod(std::string_view method) const;

  // Where the component is in its life cycle; kept by the runtime, read by the engine's systems.
  struct LifeState {
    bool created = false;       // OnCreated has run
    bool enabledCalled = false; // last of OnEnabled/OnDisabled was OnEnabled
    bool started = false;       // OnFirstFrame has run
    bool destroyPending = false;
    int64_t createdFrame = 0;
  };
  const LifeState& life() const { return life_; }

  // The per-frame callbacks a class overrides (kOnContact: any of the four contact callbacks).
  // The frame loop and the contact delivery skip the ones it leaves empty; a callback the class
  // cannot be asked about here (a private override) counts as overridden, as does every callback
  // of a component not made by MakeComponent.
  enum FrameCallback : uint8_t {
    kOnFrame = 1,
    kOnPhysicsStep = 2,
    kOnAfterFrame = 4,
    kOnContact = 8,
    kEveryFrameCallback = 15
  };
  template <class T>
  static constexpr uint8_t FrameCallbacksOf();
  bool Overrides(FrameCallback callback) const { return (frameCallbacks_ & callback) != 0; }

 private:
  friend class Object;
  friend class Runtime;
  template <class T, class... Args>
  friend std::unique_ptr<T> MakeComponent(Args&&... args);
  // Places its state hooks on its own object without adding them to the object's list.
  friend class StateMachine;
  Object* object_ = nullptr;
  bool enabled_ = true;
  LifeState life_;
  mutable const ClassInfo* classInfo_ = nullptr;
  uint8_t frameCallbacks_ = kEveryFrameCallback;
};

template <class T>
constexpr uint8_t Component::FrameCallbacksOf() {
  using Empty = void (Component::*)();
  uint8_t callbacks = 0;
  // Named through T, a callback T (or a class between) overrides has T's (or that class's) type.
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), Empty>; }) callbacks |= kOnFrame;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), Empty>; }) callbacks |= kOnPhysicsStep;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnAfterFrame), Empty>; }) callbacks |= kOnAfterFrame;
  using EmptyContact = void (Component::*)(Volume&);
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::OnContactEnter), EmptyContact> &&
                      std::is_same_v<decltype(&T::OnContactStay), EmptyContact> &&
                      std::is_same_v<decltype(&T::OnContactExit), EmptyContact> &&
                      std::is_same_v<decltype(&T::OnCollisionEnter), EmptyContact>;
                })
    callbacks |= kOnContact;
  return callbacks;
}

// Makes a component of class T that knows which of the frame callbacks T overrides.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*made).frameCallbacks_ = Component::FrameCallbacksOf<T>();
  return made;
}

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
}  // namespace engine
