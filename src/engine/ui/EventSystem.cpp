/*
 * Keeps the focused object and finds the event system in charge.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {

EventSystem* EventSystem::Current(const Runtime& runtime) {
  for (EventSystem* e : runtime.FindObjectsOfType<EventSystem>())
    if (e->enabled() && !e->object().destroyPending()) return e;
  return nullptr;
}

void EventSystem::OnEnabled() {
  // A selection that already exists wins over firstSelected.
  if (!selected_ && firstSelected) selected_ = firstSelected;
}

}  // namespace engine::ui

using engine::ui::EventSystem;
ENGINE_REFLECT(EventSystem) {
  Field("firstSelected", &EventSystem::firstSelected);
  // Bound to Select because its Ref<Object> parameter matches what an { "object": path } argument
  // holds.
  Method("SetSelected", &EventSystem::Select);
}
