#pragma once
// Removes its attack on the first frame on which the attack's owner has been hit while it was out
// (ConfigAttackLayer.playerWeak).
#include "engine/core/Component.h"

namespace vantor {

class DestroyIfPlayerWeak : public engine::Component {
 public:
  void OnFrame() override;
};

}  // namespace vantor
