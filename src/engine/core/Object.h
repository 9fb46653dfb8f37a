#pragma once
// A node of the scene tree: name, tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Runtime;
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);

class Object : public Tracked {
 public:
  Object(Runtime& runtime, std::string name);
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Runtime& runtime() const { return *runtime_; }
  // A number unique among the objects of this process, in creation order (never 0); events that
  // name an object by a plain integer carry it.
  int instanceId() const { return instanceId_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  // Active, and every parent is active.
  bool activeInHierarchy() const;
  // Every change of an object's own activity or of a parent link anywhere invalidates the cached
  // activity of every object (it is recomputed on the next read).
  static void HierarchyChanged() { ++hierarchyVersion_; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Objects marked keep-alive (with their children) survive every scene load.
  void KeepAlive();
  bool keepAlive() const;
  // The scene number the object was loaded or created in (-1 for keep-alive objects).
  int scene = 0;

  // --- components ---
  // Adds a component; on an active object its OnCreated and OnEnabled run before this returns.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(MakeComponent<T>(std::forward<Args>(args)...)));
  }
  // The first component that is a T. Each answer (an empty one too) is kept until the component
  // list changes, so that a lookup repeated every frame or contact costs no type checks.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const FoundComponent& f : found_)
      if (f.type == type) return static_cast<T*>(f.component);
    T* found = nullptr;
    for (const auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    found_.push_back({type, const_cast<std::remove_cv_t<T>*>(found)});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Searches this object and then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Searches this object and then its parents.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* found = t->object().GetComponent<T>()) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether any component it was given overrides one of `callbacks` (Component::FrameCallback bits).
  bool AnyComponentOverrides(uint8_t callbacks) const { return (frameCallbacks_ & callbacks) != 0; }

  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Runtime;
  friend class Transform;
  // Runs OnCreated/OnEnabled/OnDisabled as the hierarchy activity changes.
  void OnHierarchyActivityMaybeChanged(bool wasActiveInHierarchy);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->object().CollectInChildren<T>(out, includeInactive);
  }
  void ActivateComponents();
  void DeactivateComponents();

  // Called on every addition to or removal from the component list.
  void ComponentsChanged() { found_.clear(); }

  Runtime* runtime_;
  int instanceId_;
  Transform transform_;
  // GetComponent's kept answers; declared before the list so that it outlives the components.
  struct FoundComponent {
    const std::type_info* type;
    void* component;
  };
  mutable std::vector<FoundComponent> found_;
  std::vector<std::unique_ptr<Component>> components_;
  // The frame callbacks any of its components has overridden (Component::FrameCallback bits); the
  // frame loop passes over objects without the one it runs.
  uint8_t frameCallbacks_ = 0;
  bool active_ = true;
  static inline uint64_t hierarchyVersion_ = 1;
  mutable uint64_t activeCacheVersion_ = 0;
  mutable bool activeCache_ = false;
  bool keepAlive_ = false;
  bool destroyPending_ = false;
};

}  // namespace engine
