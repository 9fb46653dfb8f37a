#pragma once
// Switches `scripts` on `time` seconds (game time) after its first frame.
#include <vector>

#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"

namespace vantor {

class EnableScriptByTime : public engine::Component {
 public:
  std::vector<ComponentRef> scripts;
  float time = 0.f;

  void InitScript();

  void OnFirstFrame() override;
};

}  // namespace vantor
