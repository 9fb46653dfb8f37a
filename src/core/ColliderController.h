#pragma once
// Shrinks and restores the fighter's box hurt box: the reduced box (centre (0, 0.5, 0), size
// (1, 1.1, 1)) for states in which the fighter lies low, the full box (centre (0, 1, 0), size
// (1, 2, 1)) otherwise. The box is the fighter's first BoxVolume.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Volume.h"

namespace vantor {

class ColliderController : public engine::Component {
 public:
  engine::Ref<engine::BoxVolume> boxCollider;
  bool smallCollider = false;

  void reduceCollider();
  void recoverCollider();

  void OnFirstFrame() override;
};

}  // namespace vantor
