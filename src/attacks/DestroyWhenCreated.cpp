/*
 * Does its work once and keeps no further state; an empty `target` makes the first frame do
 * nothing.
 */
#include "attacks/DestroyWhenCreated.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyWhenCreated::OnFirstFrame() {
  if (target) runtime().Destroy(target.get());
}

ENGINE_REFLECT(DestroyWhenCreated) { Field("target", &DestroyWhenCreated::target); }

}  // namespace vantor
