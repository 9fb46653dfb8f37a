#pragma once
// A UI on/off switch. Changing its state from code or by a tap raises onValueChanged with the new
// state (only when it changes); SetIsOnWithoutNotify changes it silently. The state set in content
// is applied without raising the event.
#include "engine/core/Ref.h"
#include "engine/ui/CallList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Image;

class Toggle : public Selectable {
 public:
  BoundEvent<bool> onValueChanged;
  // The check mark: enabled exactly while the toggle is on.
  Ref<Image> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  // What a tap does: flips the state, unless the toggle cannot receive input.
  void Click();

  void OnCreated() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace engine::ui
