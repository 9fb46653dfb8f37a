/*
 * Switches one object on or off by how far another one stands from the origin, once both
 * references are set.
 */
#include "core/EnableByDistance.h"

#include "core/GameController.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void EnableByDistance::OnFrame() {
  if (!objRef || !objToChange) return;
  const bool far = GameController::IsOutsideStage(objRef->transform().position(), distance);
  // SetActive is called only on a change, not on every frame.
  if (objToChange->activeSelf() != far) objToChange->SetActive(far);
}

ENGINE_REFLECT(EnableByDistance) {
  Field("objRef", &EnableByDistance::objRef);
  Field("objToChange", &EnableByDistance::objToChange);
  Field("distance", &EnableByDistance::distance);
}

}  // namespace vantor
