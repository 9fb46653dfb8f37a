/*
 * Takes the particle system's start size on the first frame and starts a routine that waits, then
 * lowers it in fixed steps.
 */
#include "attacks/ChangeParticleSize.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ChangeParticleSize::OnFirstFrame() {
  psMain = GetComponent<engine::ParticleSystem>();
  if (!psMain) {
    engine::Log::Warning("ChangeParticleSize on '" + object().name + "': no particle system on the object");
    return;
  }
  actualSize = psMain->startSize;
  StartRoutine(Shrink());
}

engine::Routine ChangeParticleSize::Shrink() {
  co_await engine::WaitSeconds(delay);
  while (actualSize > 0.f) {
    // From 0.2 the sizes written are 0.12, 0.04 and about -0.04, which ends the loop.
    actualSize -= kStep;
    if (!psMain) co_return;
    psMain->startSize = actualSize;
    co_await engine::WaitSeconds(kWait);
  }
}

ENGINE_REFLECT(ChangeParticleSize) {
  Field("delay", &ChangeParticleSize::delay);
  Field("actualSize", &ChangeParticleSize::actualSize);
}

}  // namespace vantor
