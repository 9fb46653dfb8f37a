#pragma once
// The services that keep one instance reachable through a static reference: the first instance
// wins; a later one logs "Instance already exists, destroying object!" and removes itself (the
// component only, its object stays).
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace vantor {

// Makes `self` the instance unless another one holds the place; false when `self` was removed.
template <class T>
bool ClaimInstance(engine::Ref<T>& instance, T* self) {
  if (instance && instance.get() != self) {
    engine::Log::Info("Instance already exists, destroying object!");
    self->runtime().Destroy(self);
    return false;
  }
  instance = self;
  return true;
}

}  // namespace vantor
