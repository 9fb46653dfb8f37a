#pragma once
// The how-to-play scene's continue button: on to character selection.
#include "engine/core/Component.h"

namespace vantor {

class HowToPlayManager : public engine::Component {
 public:
  void Continue();
};

}  // namespace vantor
