#pragma once
// Switches a hidden skinned mesh on `time` seconds (game time) after its first frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/Renderer.h"

namespace vantor {

class RenderInTime : public engine::Component {
 public:
  float time = 0.f;
  engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;

  void Render();

  void OnFirstFrame() override;
};

}  // namespace vantor
