/*
 * Turns pointer events into button events, with pressed_ making sure that an onUp follows an
 * earlier press.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflection.h"

namespace engine::ui {

void Button::Click() {
  if (!CanReceiveInput()) return;
  onClick.Invoke();
}

void Button::PointerDown() {
  if (!CanReceiveInput() || pressed_) return;
  pressed_ = true;
  onDown.Invoke();
}

void Button::PointerUp(bool inside) {
  if (!pressed_) return;
  // Cleared before onUp runs, so a listener that calls PointerUp again finds no press to end.
  pressed_ = false;
  onUp.Invoke();
  if (inside) Click();
}

}  // namespace engine::ui

using engine::ui::Button;
ENGINE_REFLECT(Button) {
  Base<engine::ui::Selectable>();
  Field("onClick", &Button::onClick);
  Field("onDown", &Button::onDown);
  Field("onUp", &Button::onUp);
  Method("Click", &Button::Click);
}
