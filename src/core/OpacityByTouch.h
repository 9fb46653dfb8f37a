#pragma once
// The touch area's highlight: shown at three-quarter opacity while touched, hidden otherwise.
#include "engine/core/Component.h"

namespace vantor {

class OpacityByTouch : public engine::Component {
 public:
  void Opacity100();
  void Opacity0();
};

}  // namespace vantor
