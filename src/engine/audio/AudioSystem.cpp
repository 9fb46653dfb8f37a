/*
 * Holds handles to the registered sources and advances the playing ones each frame. Sources may be
 * destroyed at any time, so handles are checked before use and dead ones are swept out.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void AudioSystem::Register(AudioSource& source) {
  // Drop handles of destroyed sources now and then, so the list stays as long as the live ones.
  if (sources_.size() >= 64 && sources_.size() % 64 == 0)
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  sources_.emplace_back(&source);
}

void AudioSystem::BeginFrame() {
  bool anyGone = false;
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i].get();
    if (!s) {
      // Erasing waits until after the loop, so the indexes stay valid.
      anyGone = true;
      continue;
    }
    // A paused source still counts as playing while it has one-shots.
    if (!s->isPlaying()) continue;
    if (listenerPaused_ && !s->ignoreListenerPause) continue;
    s->Advance(s->runtime().time().unscaledDeltaTime);
  }
  if (anyGone) std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
}

void AudioSystem::SetListenerVolume(float value) {
  if (!std::isfinite(value)) {
    Log::Warning("audio listener: non-finite volume refused");
    return;
  }
  listenerVolume_ = std::clamp(value, 0.f, 1.f);
}

// Returns a new list of live sources, without ownership.
std::vector<AudioSource*> AudioSystem::sources() {
  std::vector<AudioSource*> out;
  for (auto& s : sources_)
    if (s) out.push_back(s.get());
  return out;
}

}  // namespace engine
