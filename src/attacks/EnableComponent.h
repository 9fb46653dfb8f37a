#pragma once
// Switches `components` on once the opposing fighter comes within `limitDistance`, then removes
// itself.
#include <vector>

#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class EnableComponent : public engine::Component {
 public:
  std::vector<ComponentRef> components;
  float limitDistance = 0.f;
  engine::Ref<engine::Object> enemy;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
