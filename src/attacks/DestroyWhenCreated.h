#pragma once
// On its first frame, destroys `target` (an attack that this one replaces).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class DestroyWhenCreated : public engine::Component {
 public:
  engine::Ref<engine::Object> target;

  void OnFirstFrame() override;
};

}  // namespace vantor
