#pragma once
// The tournament board's zoom: every physics step its object's local scale and local position
// each cover 0.01 of the remaining way to those of the current view. The views are objects of
// the scene whose local position and scale describe a framing: 0 the whole board, then one per
// battle, then the champion. The first frame starts from view 0.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class ZoomCanvas : public engine::Component {
 public:
  static constexpr float kShare = 0.01f;

  std::vector<engine::Ref<engine::Object>> views;
  engine::Ref<engine::Object> currentView;

  // currentView := views[index]; an index outside the list is logged and leaves the view.
  void SetView(int index);

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace vantor
