#pragma once
// Removes its object on its first frame outside LAN play (LAN-only controls of shared scenes).
#include "engine/core/Component.h"

namespace vantor {

class ShowHide : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
