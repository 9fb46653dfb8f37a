#pragma once
// The stage button of character selection: it shows the chosen stage's picture and opens the
// sliding stage panel. Every "Slide" trigger of the panel's animator toggles the panel between
// shown and hidden. Once the start button has taken effect the panel no longer opens.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace vantor {

class StageSelectorButton : public engine::Component {
 public:
  static engine::InstanceHandle<StageSelectorButton> stageSelectorButton;
  static constexpr const char* kSlideTrigger = "Slide";

  engine::Ref<engine::StateMachine> StageSelectorAnim;
  engine::Ref<engine::ui::Image> image;
  // The entry chosen when the panel was opened, restored by cancelling.
  int lastStage = 0;

  // Bound to the button and to the panel's cancel and confirm buttons.
  void OpenStageSelector();
  void CloseStageSelector();
  void SelectStage();
  // Shows the picture of the stage list's `actualStage` on the button.
  void ChangeImage();

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Slide();
};

}  // namespace vantor
