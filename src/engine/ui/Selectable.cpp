/*
 * Derives input permission, selection and tint from the control's flags and the current event
 * system, storing no combined state.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

bool Selectable::CanReceiveInput() const { return interactable && isActiveAndEnabled(); }

bool Selectable::IsSelected() const {
  // Without a current event system nothing counts as selected.
  EventSystem* events = EventSystem::Current(runtime());
  return events && events->currentSelected() == &object();
}

Color Selectable::TintColor() const {
  // The first match wins, so a pressed control that is also hovered shows pressedColor.
  if (!interactable) return disabledColor;
  if (pressed_) return pressedColor;
  if (hovered_) return highlightedColor;
  if (IsSelected()) return selectedColor;
  return normalColor;
}

// Otherwise the control could come back still highlighted.
void Selectable::OnDisabled() { hovered_ = false; }

}  // namespace engine::ui

using engine::ui::Selectable;
ENGINE_REFLECT(Selectable) {
  Field("interactable", &Selectable::interactable);
  Field("normalColor", &Selectable::normalColor);
  Field("highlightedColor", &Selectable::highlightedColor);
  Field("pressedColor", &Selectable::pressedColor);
  Field("selectedColor", &Selectable::selectedColor);
  Field("disabledColor", &Selectable::disabledColor);
}
