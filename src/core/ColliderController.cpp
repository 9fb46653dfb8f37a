/*
 * Switches the fighter's box between a low and a full shape by rewriting its centre and size in
 * place; `smallCollider` records the last request even when there is no box.
 */
#include "core/ColliderController.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void ColliderController::OnFirstFrame() { boxCollider = GetComponent<engine::BoxVolume>(); }

void ColliderController::reduceCollider() {
  smallCollider = true;
  if (!boxCollider) return;
  // Spans y from -0.05 to 1.05, against 0 to 2 for the full box.
  boxCollider->center = {0.f, 0.5f, 0.f};
  boxCollider->size = {1.f, 1.1f, 1.f};
}

void ColliderController::recoverCollider() {
  smallCollider = false;
  // Looked up again, so recovery also works before the first frame has stored a box.
  boxCollider = GetComponent<engine::BoxVolume>();
  if (!boxCollider) return;
  boxCollider->center = {0.f, 1.f, 0.f};
  boxCollider->size = {1.f, 2.f, 1.f};
}

ENGINE_REFLECT(ColliderController) {
  Field("boxCollider", &ColliderController::boxCollider);
  Field("smallCollider", &ColliderController::smallCollider);
  Method("reduceCollider", &ColliderController::reduceCollider);
  Method("recoverCollider", &ColliderController::recoverCollider);
}

}  // namespace vantor
