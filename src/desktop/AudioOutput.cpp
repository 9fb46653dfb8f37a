#include "desktop/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace desktop {

AudioOutput::~AudioOutput() {
  Detach();
  Close();
}

bool AudioOutput::Open() {
  if (device_) return true;
  // Without sound hardware only a sound server can play; asking the hardware layer would just
  // print its complaints. SDL_AUDIODRIVER in the environment still decides when set.
  std::error_code ec;
  if (!std::filesystem::exists("/dev/snd", ec)) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Info(std::string("No sound device (") + SDL_GetError() + "): playing in silence");
    return false;
  }
  subsystemStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    engine::Log::Info(std::string("No sound device (") + SDL_GetError() + "): playing in silence");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
    return false;
  }
  sampleRate_ = have.freq > 0 ? have.freq : kSampleRate;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemStarted_ = false;
}

void AudioOutput::Attach(engine::Runtime& runtime) {
  Detach();
  runtime_ = &runtime;
  listener_ = runtime.GetSystem<engine::AudioSystem>().onPlay.AddListener(
      [this](engine::AudioSource& source, const engine::AudioClip& clip, float scale, bool oneShot) {
        OnPlay(source, clip, scale, oneShot);
      });
}

void AudioOutput::Detach() {
  if (runtime_) runtime_->GetSystem<engine::AudioSystem>().onPlay.RemoveListener(listener_);
  runtime_ = nullptr;
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioOutput::OnPlay(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale, bool oneShot) {
  if (clip.empty()) return;
  std::lock_guard lock(mutex_);
  // A source plays one main clip at a time: starting it again restarts it.
  if (!oneShot)
    std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source.get() == &source; });
  if (voices_.size() >= kMaxVoices) {
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
  }
  Voice v;
  v.source = engine::Ref<engine::AudioSource>(&source);
  v.clip = clip.name;
  v.oneShot = oneShot;
  v.loop = !oneShot && source.loop;
  v.tone = ToneSynth::ToneFor(clip.name, v.loop);
  v.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 1.f;
  Follow(v);
  voices_.push_back(std::move(v));
}

void AudioOutput::Follow(Voice& v) const {
  const engine::AudioSource* s = v.source.get();
  if (!s || !s->isActiveAndEnabled()) {
    v.done = true;
    return;
  }
  if (!v.oneShot && (s->clip.name != v.clip || !s->isPlaying())) {
    if (!s->isPaused()) v.done = true;
  }
  const auto* audio = runtime_ ? runtime_->FindSystem<engine::AudioSystem>() : nullptr;
  const bool listenerPaused = audio && audio->listenerPaused() && !s->ignoreListenerPause;
  v.paused = s->isPaused() || listenerPaused;
  v.gain = s->audibleVolume() * v.volumeScale;
  v.pitch = std::clamp(std::fabs(s->pitch()), 0.05f, 3.f);
}

void AudioOutput::Sync() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) Follow(v);
  std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

std::vector<AudioOutput::VoiceState> AudioOutput::voices() const {
  std::lock_guard lock(mutex_);
  std::vector<VoiceState> out;
  for (const Voice& v : voices_) out.push_back({v.clip, v.oneShot, v.loop, v.gain, v.paused});
  return out;
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
  static_cast<AudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void AudioOutput::Mix(float* out, int frames) {
  std::fill(out, out + std::max(frames, 0), 0.f);
  std::lock_guard lock(mutex_);
  const double step = 1.0 / sampleRate_;
  for (Voice& v : voices_) {
    if (v.done || v.paused) continue;
    const float level = kVoiceLevel * v.gain;
    for (int i = 0; i < frames; ++i) {
      if (v.time >= v.tone.seconds) {
        if (!v.loop) {
          v.done = true;
          break;
        }
        v.time -= v.tone.seconds;
      }
      out[i] += level * ToneSynth::Sample(v.tone, v.time);
      v.time += step * v.pitch;
    }
  }
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace desktop
