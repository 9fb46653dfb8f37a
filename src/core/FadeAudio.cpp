/*
 * Plays a looping track and moves its volume between silence and the level the source had at the
 * start. OnFrame compares the playback position with the two ends of the clip and starts the
 * fades; `isFading` lets one routine at a time change the volume.
 */
#include "core/FadeAudio.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void FadeAudio::OnFirstFrame() {
  if (!audioSource) return;
  // This volume is the goal of later fades, so it must be read before the source is silenced.
  targetVolume = audioSource->volume();
  audioSource->SetVolume(0.f);
  audioSource->loop = true;
  audioSource->Play();
  songTime = audioSource->clipLength();
}

void FadeAudio::OnFrame() {
  if (!audioSource || !audioSource->isPlaying()) return;
  clipTimer = audioSource->time();
  // A fade that finishes inside its window is started again on the next frame, but then its loop
  // ends at once because the volume is already at its end value.
  if (clipTimer <= fadeDuration && !isFading) StartRoutine(FadeIn());
  if (clipTimer >= songTime - fadeDuration && !isFading) StartRoutine(FadeOut());
}

float FadeAudio::Step(float fullVolume) const {
  if (!(fadeDuration > 0.f) || !std::isfinite(fadeDuration)) return fullVolume > 0.f ? fullVolume : 1.f;
  // With fadeDuration 3, a full volume of 0.6 and a frame of 0.05 s the step is 0.01, so the fade
  // takes 60 frames.
  return engine::Time::deltaTime() / fadeDuration * fullVolume;
}

engine::Routine FadeAudio::FadeIn() {
  if (isFading) co_return;
  isFading = true;
  while (audioSource && audioSource->volume() < targetVolume) {
    audioSource->SetVolume(audioSource->volume() + Step(targetVolume));
    co_await engine::NextFrame();
  }
  if (audioSource) audioSource->SetVolume(targetVolume);
  isFading = false;
}

engine::Routine FadeAudio::FadeOut() {
  if (isFading) co_return;
  isFading = true;
  const float startVolume = audioSource ? audioSource->volume() : 0.f;
  while (audioSource && audioSource->volume() > 0.f) {
    audioSource->SetVolume(audioSource->volume() - Step(startVolume));
    co_await engine::NextFrame();
  }
  if (audioSource) audioSource->SetVolume(0.f);
  isFading = false;
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(FadeAudio) {
  Field("audioSource", &FadeAudio::audioSource);
  Field("fadeDuration", &FadeAudio::fadeDuration);
  Method("FadeIn", &FadeAudio::FadeIn);
  Method("FadeOut", &FadeAudio::FadeOut);
}
}  // namespace vantor
