/*
 * Compares the game mode with LocalMultiplayer once, on the first frame; a later mode change has
 * no effect here.
 */
#include "lan/ShowHide.h"

#include "core/ModeWidgets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ShowHide::OnFirstFrame() {
  if (CurrentGameMode() != GameMode::LocalMultiplayer) runtime().Destroy(&object());
}

ENGINE_REFLECT(ShowHide) {}

}  // namespace vantor
