/*
 * Small UI components that act on referenced objects when clicked, or keep a selection alive. On
 * its first frame each of the four click components hands ListenToOwnButton a lambda that calls
 * its action method, and the action methods are also registered by name for reflection. Empty
 * references are passed over or logged, so one gap in a list does not stop the remaining elements.
 */
#include "core/ClickWidgets.h"

#include <cmath>

#include "attacks/IncreaseSize.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace vantor {

namespace {

// Adds `action` to the click of the button on the widget's own object.
template <class Action>
void ListenToOwnButton(engine::Component& widget, Action action) {
  auto* button = widget.GetComponent<engine::ui::Button>();
  if (!button) {
    engine::Log::Warning(widget.className() + " on '" + widget.name() + "': no button on the object");
    return;
  }
  // The action holds a raw `this` pointer to the widget, so it must not outlive the widget passed
  // beside it.
  button->onClick.AddListener(widget, std::move(action));
}

}  // namespace

void ActivateOnClick::OnFirstFrame() { ListenToOwnButton(*this, [this] { Activate(); }); }

void ActivateOnClick::Activate() {
  if (element) element->SetActive(true);
}

void CreateOnClick::OnFirstFrame() { ListenToOwnButton(*this, [this] { Create(); }); }

void CreateOnClick::Create() {
  if (!Creation) {
    engine::Log::Warning("CreateOnClick on '" + name() + "': no template to create");
    return;
  }
  engine::Instantiate(Creation);
}

void DestroyOnClick::OnFirstFrame() { ListenToOwnButton(*this, [this] { Destroy(); }); }

void DestroyOnClick::Destroy() {
  // A `time` that is negative, infinite or not a number becomes 0, which destroys the elements
  // without a delay; the default 2 stays 2.
  const float delay = std::isfinite(time) && time > 0.f ? time : 0.f;
  for (const auto& element : elements)
    if (element) runtime().Destroy(element.get(), delay);
}

void DecreaseOnClick::OnFirstFrame() { ListenToOwnButton(*this, [this] { Decrease(); }); }

void DecreaseOnClick::Decrease() {
  for (const auto& element : elements) {
    if (!element) continue;
    // Closing is left to the scaler, so an element without one stays as it is and is only logged;
    // the loop goes on to the next.
    if (auto* scaler = element->GetComponent<IncreaseSize>())
      scaler->Decrease(0.f);
    else
      engine::Log::Warning("DecreaseOnClick on '" + name() + "': '" + element->name + "' has no pop-in scaler");
  }
}

void HideObject::ToggleHide() {
  if (objectToHide) objectToHide->SetActive(!objectToHide->activeSelf());
}

void EventSystemKeepSelected::OnFirstFrame() { eventSystem_ = GetComponent<engine::ui::EventSystem>(); }

// Follows the selection while there is one and puts the remembered object back once it is lost.
// Before a first selection, `lastSelected` is whatever the reflected field was given, possibly
// null.
void EventSystemKeepSelected::OnFrame() {
  if (!eventSystem_) return;
  if (engine::Object* selected = eventSystem_->currentSelected())
    lastSelected = selected;
  else
    eventSystem_->SetSelected(lastSelected.get());
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(ActivateOnClick) {
  Field("element", &ActivateOnClick::element);
  Method("Activate", &ActivateOnClick::Activate);
}
ENGINE_REFLECT(CreateOnClick) {
  Field("Creation", &CreateOnClick::Creation);
  Method("Create", &CreateOnClick::Create);
}
ENGINE_REFLECT(DestroyOnClick) {
  Field("elements", &DestroyOnClick::elements);
  Field("time", &DestroyOnClick::time);
  Method("Destroy", &DestroyOnClick::Destroy);
}
ENGINE_REFLECT(DecreaseOnClick) {
  Field("elements", &DecreaseOnClick::elements);
  Method("Decrease", &DecreaseOnClick::Decrease);
}
ENGINE_REFLECT(HideObject) {
  Field("objectToHide", &HideObject::objectToHide);
  Method("ToggleHide", &HideObject::ToggleHide);
}
ENGINE_REFLECT(EventSystemKeepSelected) { Field("lastSelected", &EventSystemKeepSelected::lastSelected); }
ENGINE_REFLECT(ShowOnlyOnEditor) {}
ENGINE_REFLECT(ShowQuitAlert) {}
ENGINE_REFLECT(MoveCanvas) {}
}  // namespace vantor
