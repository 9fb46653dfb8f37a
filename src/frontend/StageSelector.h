#pragma once
// The sliding stage panel of character selection: its arrows browse the stage list's entries
// 0..7 (7 = random) without wrapping round and show the picture of the chosen entry
// ("Images/Stages/<entry>"), with the stage's name as the picture's words where it cannot be
// drawn.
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
  // Shows entry `stage` in `image`: its picture, and its name as the picture's words.
  static void ShowStage(engine::ui::Image& image, int stage);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
