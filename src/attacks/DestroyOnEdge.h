#pragma once
// Removes its attack on the first frame it is farther than 33 from the world origin.
#include "engine/core/Component.h"

namespace vantor {

class DestroyOnEdge : public engine::Component {
 public:
  static constexpr float kEdgeDistance = 33.f;

  void OnFrame() override;
};

}  // namespace vantor
