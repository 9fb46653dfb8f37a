/*
 * Sends both kinds of contact into one delayed routine, so overlapping countdowns each clear the
 * whole list again, including particles emitted since the last clearing.
 */
#include "attacks/StopParticlesOnCollision.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void StopParticlesOnCollision::OnContactEnter(engine::Volume&) { StartRoutine(StopAfterDelay()); }
void StopParticlesOnCollision::OnCollisionEnter(engine::Volume&) { StartRoutine(StopAfterDelay()); }

engine::Routine StopParticlesOnCollision::StopAfterDelay() {
  // A delay of 0 or less skips the wait inside the routine.
  if (delay > 0.f) co_await engine::WaitSeconds(delay);
  for (const auto& ps : particleSystems)
    if (ps) ps->StopAndClear();
}

ENGINE_REFLECT(StopParticlesOnCollision) {
  Field("particleSystems", &StopParticlesOnCollision::particleSystems);
  Field("delay", &StopParticlesOnCollision::delay);
}

}  // namespace vantor
