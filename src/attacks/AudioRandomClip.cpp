/*
 * Creation and the key poll both end in AssignRandomClip, which repeats the checks for a source
 * and clips, so a call by its reflected name is covered too.
 */
#include "attacks/AudioRandomClip.h"

#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AudioRandomClip::OnCreated() {
  if (audioSource && !audioClips.empty() && enabled()) AssignRandomClip();
}

void AudioRandomClip::OnFrame() {
  if (engine::Input::GetKeyDown(engine::KeyCode::U)) ChangeClip();
}

void AudioRandomClip::AssignRandomClip() {
  if (audioClips.empty() || !audioSource) return;
  // The result indexes the list unchecked, so the upper bound must be exclusive: with 3 clips the
  // draw has to give 0, 1 or 2.
  const int index = engine::Random::Range(0, static_cast<int>(audioClips.size()));
  audioSource->clip = audioClips[static_cast<size_t>(index)];
  audioSource->Play();
}

void AudioRandomClip::ChangeClip() {
  if (!audioClips.empty()) AssignRandomClip();
}

ENGINE_REFLECT(AudioRandomClip) {
  Field("audioSource", &AudioRandomClip::audioSource);
  Field("audioClips", &AudioRandomClip::audioClips);
  Method("AssignRandomClip", &AudioRandomClip::AssignRandomClip);
  Method("ChangeClip", &AudioRandomClip::ChangeClip);
}

}  // namespace vantor
