#pragma once
// Fades and dark looks of meshes:
//   ChangeMeshVisibility  VisibilityChange(opacity) fades its mesh's own material to `opacity`
//                         over `duration`, eased in and out; the material switches to transparent
//                         blending (or back to opaque for a target of 1) before the fade begins
//   ChangeSimpleMeshVis   from `delay` after the first frame fades the "_TintColor" opacity of its
//                         mesh's own material to `visibility` over `duration`, linearly
//   DarkModeTransform     DarkTransform(time) turns `parts` black and glossy for `time` seconds,
//                         then white and matt; a second call restarts the wait, so an earlier
//                         call's restore never ends a later call's black look early
// Every fade ends on its target exactly; a duration of 0 or less jumps there.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/Material.h"

namespace engine {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace vantor {

class ChangeMeshVisibility : public engine::Component {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> mesh;
  float duration = 0.f;
  engine::MaterialRef mat;

  void VisibilityChange(float opacity);
  engine::Routine ChangeVisibility(float opacity, float fadeDuration);

  void OnFirstFrame() override;

  // The blending set for a target opacity: transparent below 1, opaque at exactly 1.
  static void SetBlending(engine::Material& material, float opacity);
};

class ChangeSimpleMeshVis : public engine::Component {
 public:
  static constexpr const char* kTint = "_TintColor";

  engine::Ref<engine::MeshRenderer> mesh;
  engine::MaterialRef mat;
  float visibility = 0.f;
  float delay = 0.f;
  float duration = 1.f;

  engine::Routine ChangeVisibility();

  void OnFirstFrame() override;
};

class DarkModeTransform : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> parts;

  void DarkTransform(float time);
  void ChangeToBlack();
  void ChangeToNormal();
};

}  // namespace vantor
