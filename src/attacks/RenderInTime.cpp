/*
 * Schedules a single delayed call that enables the assigned renderer; with none assigned the call
 * does nothing.
 */
#include "attacks/RenderInTime.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void RenderInTime::OnFirstFrame() { Invoke("Render", time); }

void RenderInTime::Render() {
  if (skinnedMeshRenderer) skinnedMeshRenderer->SetEnabled(true);
}

ENGINE_REFLECT(RenderInTime) {
  Field("time", &RenderInTime::time);
  Field("skinnedMeshRenderer", &RenderInTime::skinnedMeshRenderer);
  Method("Render", &RenderInTime::Render);
}

}  // namespace vantor
