#pragma once
// The handle a component class keeps to its one reachable instance (by convention its static
// member `i`). Two ways to take it:
// - Claim: the first instance wins; a later one, while the first lives, logs "Instance already
//   exists, destroying object!" and removes itself (the component, not its object).
// - Take: the latest instance replaces an earlier one, silently.
// Either way an instance lets go on its way out only if it still holds the handle, so a newer
// instance keeps its place; a destroyed holder counts as absent, as with any Ref.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

template <class T>
class InstanceHandle : public Ref<T> {
 public:
  using Ref<T>::Ref;

  // Makes `self` the instance unless another live one holds the place; false when `self` was
  // removed instead.
  bool Claim(T* self) {
    if (*this && this->get() != self) {
      Log::Info("Instance already exists, destroying object!");
      self->runtime().Destroy(self);
      return false;
    }
    Take(self);
    return true;
  }

  // Makes `self` the instance, replacing any earlier one.
  void Take(T* self) { Ref<T>::operator=(Ref<T>(self)); }

  // True while `self` is the live instance.
  bool Holds(const T* self) const { return self && this->get() == self; }

  // Clears the handle when `self` holds it.
  void Release(const T* self) {
    if (Holds(self)) this->reset();
  }
};

}  // namespace engine
