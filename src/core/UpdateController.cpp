/*
 * Destroys the panel's object on its first frame unless SystemManager already reports an update,
 * and opens the store address on request.
 */
#include "core/UpdateController.h"

#include "core/SystemManager.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void UpdateController::OnFirstFrame() {
  SystemManager* state = SystemManager::i.get();
  if (state) state->CheckForUpdate();
  // Without a SystemManager no update can be known, so the panel goes then too.
  if (!state || !state->newUpdate) runtime().Destroy(&object());
}

void UpdateController::UpdateNow() {
  if (storeAddress.empty()) {
    engine::Log::Warning("UpdateNow: no store address set");
    return;
  }
  engine::Application::OpenURL(storeAddress);
}

ENGINE_REFLECT(UpdateController) {
  Field("storeAddress", &UpdateController::storeAddress);
  Method("UpdateNow", &UpdateController::UpdateNow);
}

}  // namespace vantor
