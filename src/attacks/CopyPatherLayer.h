#pragma once
// Puts its object on its parent's side (layer) when the object is created, before any first-frame
// logic of the same object (such as its entry in the attack registry).
#include "engine/core/Component.h"

namespace vantor {

class CopyPatherLayer : public engine::Component {
 public:
  void OnCreated() override;
};

}  // namespace vantor
