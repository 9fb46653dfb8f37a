/*
 * Tests the attack's world position against the fixed `kEdgeDistance` each frame and destroys the
 * whole object, not just this component.
 */
#include "attacks/DestroyOnEdge.h"

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyOnEdge::OnFrame() {
  if (GameController::IsOutsideStage(transform().position(), kEdgeDistance)) runtime().Destroy(&object());
}

ENGINE_REFLECT(DestroyOnEdge) {}

}  // namespace vantor
