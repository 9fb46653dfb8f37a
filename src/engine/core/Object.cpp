/*
 * Derives an object's activity from its own flag and those of its ancestors, and turns changes of
 * it into component callbacks. SetActive compares the activity before and after flipping the flag;
 * a difference travels down through the children whose own flag is set, enabling or disabling
 * components on the way. Cached answers share one version counter, so code that alters a flag or a
 * parent link must call HierarchyChanged before activity is read again.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
std::atomic<int> lastInstanceId{0};
}  // namespace

Object::Object(Runtime& runtime, std::string objectName)
    : name(std::move(objectName)), runtime_(&runtime), instanceId_(++lastInstanceId), transform_(*this) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
  // The counter starts at 1 and each cache at 0, so a new object computes its first answer.
  if (activeCacheVersion_ == hierarchyVersion_) return activeCache_;
  bool active = true;
  for (const Transform* t = &transform_; t && active; t = t->parent()) active = t->object().active_;
  activeCache_ = active;
  activeCacheVersion_ = hierarchyVersion_;
  return active;
}

void Object::SetActive(bool value) {
  if (active_ == value) return;
  // Read before the flag flips; under an inactive parent both readings are false and no callback
  // runs.
  bool was = activeInHierarchy();
  active_ = value;
  HierarchyChanged();
  OnHierarchyActivityMaybeChanged(was);
}

void Object::KeepAlive() {
  Object& rootObject = transform_.root().object();
  rootObject.keepAlive_ = true;
  rootObject.scene = -1;
}

bool Object::keepAlive() const {
  return const_cast<Object*>(this)->transform_.root().object().keepAlive_;
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Owner, creation frame and callback bits are set first because RegisterComponent may run
  // OnCreated at once.
  c->object_ = this;
  c->life_.createdFrame = runtime_->time().frameCount;
  frameCallbacks_ |= c->frameCallbacks_;
  components_.push_back(std::move(component));
  ComponentsChanged();
  runtime_->RegisterComponent(*c);
  return c;
}

void Object::OnHierarchyActivityMaybeChanged(bool wasActiveInHierarchy) {
  bool now = activeInHierarchy();
  if (now == wasActiveInHierarchy || runtime_->constructing()) return;
  if (now) {
    ActivateComponents();
    // Children that are themselves active become active in the hierarchy too.
    for (size_t i = 0; i < transform_.childCount(); ++i) {
      Object& child = transform_.GetChild(i)->object();
      if (child.active_) child.OnHierarchyActivityMaybeChanged(false);
    }
  } else {
    DeactivateComponents();
    for (size_t i = 0; i < transform_.childCount(); ++i) {
      Object& child = transform_.GetChild(i)->object();
      if (child.active_) child.OnHierarchyActivityMaybeChanged(true);
    }
  }
}

void Object::ActivateComponents() {
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!activeInHierarchy()) return;
    Component& c = *components_[i];
    if (c.life_.destroyPending) continue;
    if (!c.life_.created) {
      c.life_.created = true;
      c.OnCreated();
    }
    // Activity is read again because OnCreated may have deactivated the object.
    if (c.enabled_ && !c.life_.enabledCalled && activeInHierarchy()) {
      c.life_.enabledCalled = true;
      if (!c.life_.started) runtime_->NoteFirstFrameDue();
      c.OnEnabled();
    }
  }
}

void Object::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.life_.enabledCalled) {
      c.life_.enabledCalled = false;
      c.OnDisabled();
    }
    runtime_->StopRoutinesOf(c);
  }
}

}  // namespace engine
