/*
 * Moves activity from one object to the next, with the current one held in a field that both
 * methods use.
 */
#include "frontend/SingleActiveManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void SingleActiveManager::OnFirstFrame() {
  if (currentActiveObject) currentActiveObject->SetActive(true);
}

void SingleActiveManager::ChangeCurrentActiveObject(engine::Ref<engine::Object> newObject) {
  // Switching off first matters when `newObject` is already current: it goes off, then on again,
  // and ends active.
  if (currentActiveObject) currentActiveObject->SetActive(false);
  if (!newObject) engine::Log::Warning("SingleActiveManager: no object to make active");
  currentActiveObject = newObject;
  if (currentActiveObject) currentActiveObject->SetActive(true);
}

ENGINE_REFLECT(SingleActiveManager) {
  Field("currentActiveObject", &SingleActiveManager::currentActiveObject);
  Method("ChangeCurrentActiveObject", &SingleActiveManager::ChangeCurrentActiveObject);
}

}  // namespace vantor
