/*
 * Puts the marker on a listed button after checking both the index and the reference.
 */
#include "frontend/UISelector.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void UISelector::MoveToButton(int index) {
  if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(index)]) {
    engine::Log::Warning("UISelector: no button " + std::to_string(index) + " to move to (" +
                         std::to_string(buttons.size()) + " listed)");
    return;
  }
  // The position is copied once: rotation stays as it was, and a button that moves later leaves
  // the marker behind.
  transform().SetPosition(buttons[static_cast<size_t>(index)]->transform().position());
}

ENGINE_REFLECT(UISelector) {
  Field("buttons", &UISelector::buttons);
  Method("MoveToButton", &UISelector::MoveToButton);
}

}  // namespace vantor
