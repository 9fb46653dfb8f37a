#pragma once
// Finds a tagged direct child: the stage's music object, the side cameras of the camera rig.
#include <string_view>

#include "engine/core/Object.h"

namespace vantor {

class TagInChildren {
 public:
  // The first direct child of `parent`, in child order, whose tag equals `tag`; null when none
  // has it (or `parent` is null).
  static engine::Object* FindTagInChildren(const engine::Object* parent, std::string_view tag);
};

}  // namespace vantor
