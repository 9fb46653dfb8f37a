#pragma once
// A button that changes scene: on its first frame it listens to the button of its own object; a
// click asks the scene changer for scene `level`.
#include "engine/core/Component.h"

namespace vantor {

class LevelChangeOnClick : public engine::Component {
 public:
  int level = 0;

  void OnFirstFrame() override;
};

}  // namespace vantor
