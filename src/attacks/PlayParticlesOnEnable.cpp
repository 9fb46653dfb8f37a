/*
 * Restarts an effect from the enable callback, looking the particle system up once if none was
 * assigned.
 */
#include "attacks/PlayParticlesOnEnable.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void PlayParticlesOnEnable::OnEnabled() {
  if (!fx) fx = GetComponent<engine::ParticleSystem>();
  if (fx) fx->Play();
}

ENGINE_REFLECT(PlayParticlesOnEnable) { Field("fx", &PlayParticlesOnEnable::fx); }

}  // namespace vantor
