/*
 * Ties a click on the object's own button to a scene change, and only logs a warning when there is
 * no button.
 */
#include "core/LevelChangeOnClick.h"

#include "core/LevelChanger.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"

namespace vantor {

void LevelChangeOnClick::OnFirstFrame() {
  auto* button = GetComponent<engine::ui::Button>();
  if (!button) {
    engine::Log::Warning("LevelChangeOnClick on '" + name() + "': no button on the object");
    return;
  }
  button->onClick.AddListener(*this, [this] {
    // The changer is looked up at each click; without one the click does nothing.
    if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(level);
  });
}

ENGINE_REFLECT(LevelChangeOnClick) { Field("level", &LevelChangeOnClick::level); }

}  // namespace vantor
