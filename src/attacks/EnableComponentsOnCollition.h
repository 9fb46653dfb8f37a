#pragma once
// Switches `components` on when the object touches anything that carries a `Description`
// (except on a spectator's client).
#include <vector>

#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"

namespace vantor {

class EnableComponentsOnCollition : public engine::Component {
 public:
  std::vector<ComponentRef> components;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
