#pragma once
// A projected fighter shadow that is shown only in the low graphics preset: its object is active
// exactly while the stored "userQualityGraphics" is 1 (a fresh install, 0, hides it). It follows
// every preset change of the graphics options from its first frame until it is destroyed, also
// while its object is inactive. The shadow's light direction follows the object tagged
// "MainLight".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ProjectedShadow.h"

namespace vantor {

class ShadowController : public engine::Component {
 public:
  static constexpr const char* kMainLightTag = "MainLight";
  static constexpr int kLowPreset = 1;

  engine::Ref<engine::ProjectedShadow> shadowConfig;

  void ChangeShadow();

  void OnFirstFrame() override;
};

}  // namespace vantor
