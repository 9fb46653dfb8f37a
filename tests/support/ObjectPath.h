#pragma once
// Finds a scene's object by its path, as scene files and drive scripts name them.
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace testsupport {

// The object at `path`: a root object's name, then child names separated by '/'.
inline engine::Object* ObjectAt(const engine::Runtime& runtime, std::string_view path) {
  const size_t slash = path.find('/');
  engine::Object* root = nullptr;
  for (const auto& o : runtime.objects())
    if (!o->transform().parent() && !o->destroyPending() && o->name == path.substr(0, slash)) root = o.get();
  if (!root || slash == std::string_view::npos) return root;
  engine::Transform* t = root->transform().Find(path.substr(slash + 1));
  return t && !t->object().destroyPending() ? &t->object() : nullptr;
}

}  // namespace testsupport
