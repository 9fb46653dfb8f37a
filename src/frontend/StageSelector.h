#pragma once
// The sliding stage panel of character selection: its arrows browse the stage list's entries
// 0..7 (7 = random) without wrapping round and show the picture of the chosen entry
// ("Images/Stages/<entry>").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace vantor {

class StageSelector : public engine::Component {
 public:
  static engine::InstanceHandle<StageSelector> stageSelector;

  engine::Ref<engine::ui::Image> stageImage;

  // Bound to the panel's arrows.
  void nextStage();
  void previousStage();
  // Shows the picture of the stage list's `actualStage`.
  void ChangeStage();

  // The picture resource of a stage entry.
  static std::string PicturePath(int stage);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
