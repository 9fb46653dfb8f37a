/*
 * Schedules the stop once by the name "Stop", so the method, its registration and the string in
 * Invoke must change together.
 */
#include "attacks/StopParticles.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void StopParticles::OnFirstFrame() { Invoke("Stop", time); }

void StopParticles::Stop() {
  if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->Stop(true, false);
}

ENGINE_REFLECT(StopParticles) {
  Field("time", &StopParticles::time);
  Method("Stop", &StopParticles::Stop);
}

}  // namespace vantor
