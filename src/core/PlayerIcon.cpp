/*
 * Puts the icon under this object's transform once, then polls for K on each frame and forwards a
 * press to a PlayerCheckpointsProgress found through the parents, if there is one.
 */
#include "core/PlayerIcon.h"

#include "core/PlayerCheckpointsProgress.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void PlayerIcon::OnFirstFrame() {
  if (icon) icon->transform().SetParent(&transform(), true);
}

void PlayerIcon::OnFrame() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::K)) return;
  if (auto* marker = GetComponentInParent<PlayerCheckpointsProgress>()) marker->NextCheckpoint();
}

ENGINE_REFLECT(PlayerIcon) { Field("icon", &PlayerIcon::icon); }

}  // namespace vantor
