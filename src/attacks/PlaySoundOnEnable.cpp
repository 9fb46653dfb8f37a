/*
 * Starts an assigned audio source from the enable callback; an unset one is skipped.
 */
#include "attacks/PlaySoundOnEnable.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void PlaySoundOnEnable::OnEnabled() {
  if (sound) sound->Play();
}

ENGINE_REFLECT(PlaySoundOnEnable) { Field("sound", &PlaySoundOnEnable::sound); }

}  // namespace vantor
