#pragma once
// Switches `components` on when the object touches the other side's fighter or attack (an object
// on layer 8 or 9 other than its own).
#include <vector>

#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"

namespace vantor {

class EnableScriptOnCollition : public engine::Component {
 public:
  std::vector<ComponentRef> components;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
