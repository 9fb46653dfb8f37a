#pragma once
// Base of every behaviour attached to an object. The runtime calls the virtual callbacks in the
// frame order described in Runtime.h; a disabled component gets no frame, physics, after-frame or
// contact callbacks, but its routines and delayed calls go on.
#include <string>
#include <string_view>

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

  // --- callbacks ---
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnAfterFrame() {}
  virtual void OnContactEnter(Volume& /*other*/) {}
  virtual void OnContactStay(Volume& /*other*/) {}
  virtual void OnContactExit(Volume& /*other*/) {}
  // A solid contact between two volumes (not triggers).
  virtual void OnCollisionEnter(Volume& /*other*/) {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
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

  // Runtime bookkeeping (read by the runtime only).
  struct LifeState {
    bool created = false;       // OnCreated has run
    bool enabledCalled = false; // last of OnEnabled/OnDisabled was OnEnabled
    bool started = false;       // OnFirstFrame has run
    bool destroyPending = false;
    int64_t createdFrame = 0;
  };
  LifeState& life() { return life_; }

 private:
  friend class Object;
  friend class Runtime;
  // Places its state hooks on its own object without adding them to the object's list.
  friend class StateMachine;
  Object* object_ = nullptr;
  bool enabled_ = true;
  LifeState life_;
  mutable const ClassInfo* classInfo_ = nullptr;
};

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
