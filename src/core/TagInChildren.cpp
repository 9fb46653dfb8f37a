/*
 * Finds the first direct child with a tag, in child order; deeper descendants aren't searched, and
 * no match gives null.
 */
#include "core/TagInChildren.h"

#include "engine/core/Transform.h"

namespace vantor {

engine::Object* TagInChildren::FindTagInChildren(const engine::Object* parent, std::string_view tag) {
  if (!parent) return nullptr;
  for (engine::Transform* child : parent->transform().children())
    if (child->object().CompareTag(tag)) return &child->object();
  return nullptr;
}

}  // namespace vantor
