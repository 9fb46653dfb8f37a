/*
 * Turns the audio system's play and stream events into a list of voices, which the SDL device
 * thread mixes into one mono float signal. The main thread adds voices in the event handlers and
 * refreshes them in Sync, while the device thread advances their positions in Mix; both hold
 * mutex_ while they touch the list. A voice that ends is marked done by Follow or by the mix and
 * erased at the next Sync. Open and Attach may come in either order, since each tells the audio
 * system whether the device pulls the streams.
 */
#include "desktop/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/SdlAudio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace desktop {

// Detach goes first: it removes the listeners that captured `this` and clears runtime_, so Close
// no longer reaches for the runtime. A runtime still attached must therefore outlive this object.
AudioOutput::~AudioOutput() {
  Detach();
  Close();
}

bool AudioOutput::Open() {
  if (device_) return true;
  std::string error;
  if (!StartSdlAudio(error)) {
    engine::Log::Info("No sound device (" + error + "): playing in silence");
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
  // Only the rate may differ from what was asked; SDL converts the rest, so the callback can count
  // on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    engine::Log::Info(std::string("No sound device (") + SDL_GetError() + "): playing in silence");
    StopSdlAudio();
    subsystemStarted_ = false;
    return false;
  }
  // The device opens paused, so this rate is in place before the first callback divides by it.
  sampleRate_ = have.freq > 0 ? have.freq : kSampleRate;
  SDL_PauseAudioDevice(device_, 0);
  if (runtime_) runtime_->GetSystem<engine::AudioSystem>().SetStreamsPulledByOutput(true);
  return true;
}

void AudioOutput::Close() {
  // mutex_ must not be held here: closing waits for the device thread, which may itself be waiting
  // for the lock in Mix.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (runtime_) runtime_->GetSystem<engine::AudioSystem>().SetStreamsPulledByOutput(false);
  if (subsystemStarted_) StopSdlAudio();
  subsystemStarted_ = false;
}

void AudioOutput::Attach(engine::Runtime& runtime) {
  Detach();
  runtime_ = &runtime;
  auto& audio = runtime.GetSystem<engine::AudioSystem>();
  listener_ = audio.onPlay.AddListener(
      [this](engine::AudioSource& source, const engine::AudioClip& clip, float scale, bool oneShot) {
        OnPlay(source, clip, scale, oneShot);
      });
  streamListener_ = audio.onStream.AddListener([this](engine::AudioSource& source) { OnStream(source); });
  // Without a device nothing here plays the streams: the sources go on consuming them.
  audio.SetStreamsPulledByOutput(isOpen());
}

void AudioOutput::Detach() {
  if (runtime_) {
    auto& audio = runtime_->GetSystem<engine::AudioSystem>();
    audio.onPlay.RemoveListener(listener_);
    audio.onStream.RemoveListener(streamListener_);
    audio.SetStreamsPulledByOutput(false);
  }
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
  MakeRoom();
  Voice v;
  v.source = engine::Ref<engine::AudioSource>(&source);
  v.clip = clip.name;
  v.oneShot = oneShot;
  // A one-shot ignores the source's loop flag; otherwise it would never end, since Follow does not
  // stop one-shots with their clip.
  v.loop = !oneShot && source.loop;
  v.tone = ToneSynth::ToneFor(clip.name, v.loop);
  // A scale that is not finite counts as 1, and 1.5 is cut to 1.
  v.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 1.f;
  // Without this the voice would keep its default gain of 0, and so stay silent, until the next
  // Sync.
  Follow(v);
  voices_.push_back(std::move(v));
}

// The oldest one-shot gives way first, then the oldest clip; a stream goes last, since nothing
// would start it again.
void AudioOutput::MakeRoom() {
  // The caller holds mutex_ and pushes one voice right after, so the list never grows past
  // kMaxVoices. New voices go to the back, which makes the first match the oldest.
  if (voices_.size() < kMaxVoices) return;
  auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
  if (victim == voices_.end())
    victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stream; });
  voices_.erase(victim != voices_.end() ? victim : voices_.begin());
}

void AudioOutput::OnStream(engine::AudioSource& source) {
  if (!source.stream()) return;
  std::lock_guard lock(mutex_);
  // The stream replaces whatever main clip the source played.
  std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source.get() == &source; });
  MakeRoom();
  Voice v;
  v.source = engine::Ref<engine::AudioSource>(&source);
  v.stream = source.stream();
  Follow(v);
  voices_.push_back(std::move(v));
}

// Needs mutex_ held. It only ever sets `done`, so an end marked by the mix is not undone here.
void AudioOutput::Follow(Voice& v) const {
  const engine::AudioSource* s = v.source.get();
  if (!s || !s->isActiveAndEnabled()) {
    v.done = true;
    return;
  }
  if (v.stream) {
    if (s->stream() != v.stream) v.done = true;
  } else if (!v.oneShot && (s->clip.name != v.clip || !s->isPlaying())) {
    // A paused source keeps its voice, and with it the position to resume from, even if it reports
    // that it is not playing.
    if (!s->isPaused()) v.done = true;
  }
  const auto* audio = runtime_ ? runtime_->FindSystem<engine::AudioSystem>() : nullptr;
  const bool listenerPaused = audio && audio->listenerPaused() && !s->ignoreListenerPause;
  v.paused = s->isPaused() || listenerPaused;
  v.gain = s->audibleVolume() * v.volumeScale;
  // A negative pitch plays forwards, and the floor keeps time moving so that a tone still ends: -2
  // gives 2, and 0 gives 0.05.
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
  for (const Voice& v : voices_) out.push_back({v.clip, v.oneShot, v.loop, v.gain, v.paused, v.stream != nullptr});
  return out;
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
  // SDL gives the length in bytes: 4096 bytes are 1024 mono frames.
  static_cast<AudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void AudioOutput::Mix(float* out, int frames) {
  // The voices add onto the buffer, so it has to start as silence.
  std::fill(out, out + std::max(frames, 0), 0.f);
  std::lock_guard lock(mutex_);
  const double step = 1.0 / sampleRate_;
  for (Voice& v : voices_) {
    if (v.done || v.paused) continue;
    if (v.stream) {
      MixStream(v, out, frames);
      continue;
    }
    const float level = kVoiceLevel * v.gain;
    for (int i = 0; i < frames; ++i) {
      if (v.time >= v.tone.seconds) {
        if (!v.loop) {
          v.done = true;
          break;
        }
        // Subtracting the length, rather than resetting to 0, carries the overshoot into the next
        // round and keeps the loop's period exact.
        v.time -= v.tone.seconds;
      }
      out[i] += level * ToneSynth::Sample(v.tone, v.time);
      v.time += step * v.pitch;
    }
  }
  // Bends loud sums smoothly into the range -1 to 1 instead of clipping them: a sum of 1.4 comes
  // out near 0.89.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

void AudioOutput::MixStream(Voice& v, float* out, int frames) {
  // Linear interpolation between the stream's samples, pulled in small pieces as the position
  // passes them. A muted voice is pulled all the same, so that it stays in time.
  constexpr size_t kPiece = 64;
  // Stream samples per output sample: 16 kHz on a 48 kHz device gives 1/3.
  const double step = static_cast<double>(engine::AudioStream::kSampleRate) / sampleRate_;
  const float level = kVoiceLevel * v.gain / 32768.f;
  int16_t piece[kPiece];
  for (int i = 0; i < frames; ++i) {
    const auto k = static_cast<size_t>(v.streamPos);
    // Interpolation reads samples k and k + 1, so at least k + 2 must be waiting.
    while (v.pending.size() < k + 2) {
      v.stream->Pull(piece, kPiece);
      v.pending.insert(v.pending.end(), piece, piece + kPiece);
    }
    const double frac = v.streamPos - static_cast<double>(k);
    const double sample = v.pending[k] + (v.pending[k + 1] - v.pending[k]) * frac;
    out[i] += level * static_cast<float>(sample);
    v.streamPos += step;
    // Drops the samples the position has gone past and keeps the fraction. On an 8 kHz device the
    // step is 2: from 0.5 the position reaches 2.5, two samples go and 0.5 remains.
    const auto passed = std::min(static_cast<size_t>(v.streamPos), v.pending.size());
    v.pending.erase(v.pending.begin(), v.pending.begin() + static_cast<std::ptrdiff_t>(passed));
    v.streamPos -= static_cast<double>(passed);
  }
}

}  // namespace desktop
