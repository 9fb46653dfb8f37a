/*
 * Holds an on/off state and keeps a graphic in step with it. Clicks and both setters end in the
 * silent setter, and the event is raised after it, so listeners already find the new state and
 * graphic in place.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Image.h"

namespace engine::ui {

void Toggle::SetIsOn(bool value) {
  // Stops a listener that sets the same value again from raising the event once more.
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  ShowGraphic();
}

void Toggle::Click() {
  if (!CanReceiveInput()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnCreated() { ShowGraphic(); }

void Toggle::ShowGraphic() {
  // The graphic is optional: without one, only the state changes.
  if (Image* g = graphic.get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

}  // namespace engine::ui

using engine::ui::Toggle;
ENGINE_REFLECT(Toggle) {
  Base<engine::ui::Selectable>();
  // Content sets the starting state; the graphic follows when the toggle is created.
  Property<bool>(
      "isOn", [](const Toggle& t) { return t.isOn(); },
      [](Toggle& t, bool on, std::string&) {
        t.SetIsOnWithoutNotify(on);
        return true;
      });
  Field("graphic", &Toggle::graphic);
  Field("onValueChanged", &Toggle::onValueChanged);
  Method("SetIsOn", &Toggle::SetIsOn);
  Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
  Method("Click", &Toggle::Click);
}
