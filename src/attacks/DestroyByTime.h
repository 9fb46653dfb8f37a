#pragma once
// Ends an attack `time` seconds after its first frame, showing `_finalExplotion` (when set) at
// its pose at that moment. ForceDestroy ends it at once (the ice prison's end).
#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace vantor {

class DestroyByTime : public engine::Component {
 public:
  float time = 0.f;
  engine::TemplateRef _finalExplotion;

  void FinalAnimation();
  void ForceDestroy();
  void VantorDestroy();

  void OnFirstFrame() override;
};

}  // namespace vantor
