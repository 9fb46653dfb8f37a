/*
 * Schedules the removal once, so changing `delay` after the first frame has no effect.
 */
#include "attacks/DestroyByTime_Basic.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyByTime_Basic::OnFirstFrame() { runtime().Destroy(&object(), delay); }

ENGINE_REFLECT(DestroyByTime_Basic) { Field("delay", &DestroyByTime_Basic::delay); }

}  // namespace vantor
