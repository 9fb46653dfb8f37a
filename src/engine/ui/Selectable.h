#pragma once
// Base of the controls that take user input (button, toggle, input field, drop-down, slider):
// the interactable flag, the pointer state the front end reports, and the tint colours the front
// end draws the control's image with in each state.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine::ui {

class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled and active in the hierarchy: only then do user actions take effect.
  bool CanReceiveInput() const;

  // Pointer state, set by the front end.
  bool hovered() const { return hovered_; }
  void SetHovered(bool value) { hovered_ = value; }
  bool pressed() const { return pressed_; }

  // The object is the current selection of the event system.
  bool IsSelected() const;
  // The tint for the current state: disabled, pressed, highlighted (hovered), selected, normal.
  Color TintColor() const;

  void OnDisabled() override;

 protected:
  Selectable() = default;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine::ui
