/*
 * Hands its object's destruction on to the listed objects, skipping empty references and those
 * whose destruction is already pending.
 */
#include "attacks/DestroyOthers.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyOthers::OnDestroyed() {
  for (const auto& other : others)
    if (other && !other->destroyPending()) runtime().Destroy(other.get());
}

ENGINE_REFLECT(DestroyOthers) { Field("others", &DestroyOthers::others); }

}  // namespace vantor
