#pragma once
// The showcase camera of character selection: after every frame it glides towards the view of
// the fighter being shown, its position by linear interpolation and each of its Euler angles
// along the shorter arc, at `transitionSpeed` per second. "?" also shows the random banner.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class CameraController : public engine::Component {
 public:
  static engine::InstanceHandle<CameraController> cameraController;

  float transitionSpeed = 2.f;
  // The view the camera glides to; its own object when the scene sets none.
  engine::Ref<engine::Object> currentView;
  // One view per showcase model, by the index of ViewIndex.
  std::vector<engine::Ref<engine::Object>> views;
  engine::Ref<engine::Object> randomBanner;

  // Selects the view of a roster name; a name without a view (or a view the scene did not set)
  // leaves the view as it is.
  void Show(std::string name);

  // The view index of a roster name: Rina 0, Amon 1, Diana 2, Ren 3, Vinea 4, Eliot 5, Aura 6,
  // Sora 7, Dante 8, Agata 9, Raven 10, Maya 11, "?" 12; nothing for any other name.
  static std::optional<int> ViewIndex(std::string_view name);

  void OnCreated() override;
  void OnAfterFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
