#pragma once
// Puts its object on its parent's side (layer) on its first frame, in no fixed order with the
// object's other first-frame logic; CopyPatherLayer does the same when the object is created.
#include "engine/core/Component.h"

namespace vantor {

class CopyParentLayer : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
