#pragma once
// Plays the runtime's audio sources through the sound device. Each clip that starts (the audio
// system's onPlay) becomes a voice with the clip's made-up sound (ToneSynth); once per frame the
// voices follow their source: volume (with mute and the listener's volume, so the music and mute
// options apply), pitch, pause, stop, clip change and the source's destruction. A main clip plays
// once or loops as its source does; a one-shot plays once.
//
// A source that plays a live stream (a remote voice) becomes a stream voice beside the tone
// voices: the mix pulls the stream's 16 kHz samples as the device needs them, resampled to the
// device's rate, at the source's audible volume. While the device is open the output is what
// consumes the streams (AudioSystem::SetStreamsPulledByOutput).
//
// Without a sound device (a machine without one, a virtual display in CI) Open fails, says so
// once, and everything else does nothing: the game goes on in silence.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_audio.h>

#include "desktop/ToneSynth.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace desktop {

class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr size_t kMaxVoices = 32;
  static constexpr float kVoiceLevel = 0.35f;

  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default sound device; false (logged) when there is none.
  bool Open();
  bool isOpen() const { return device_ != 0; }
  void Close();

  // Starts and stops listening to a runtime's sources (works without a device too, for tests).
  void Attach(engine::Runtime& runtime);
  void Detach();

  // Once per frame, on the main thread.
  void Sync();

  // Fills `frames` mono samples (what the device callback does; tests call it directly).
  void Mix(float* out, int frames);

  struct VoiceState {
    std::string clip;  // empty for a stream
    bool oneShot = false;
    bool loop = false;
    float gain = 0.f;
    bool paused = false;
    bool stream = false;
  };
  std::vector<VoiceState> voices() const;

 private:
  struct Voice {
    engine::Ref<engine::AudioSource> source;
    std::string clip;
    Tone tone;
    bool oneShot = false;
    bool loop = false;
    float volumeScale = 1.f;
    double time = 0.0;
    float gain = 0.f;
    float pitch = 1.f;
    bool paused = false;
    bool done = false;
    // A stream voice: its stream, the samples pulled and not yet passed, and where between the
    // first two of them the next output sample falls.
    std::shared_ptr<engine::AudioStream> stream;
    std::deque<int16_t> pending;
    double streamPos = 0.0;
  };
  static void Callback(void* self, Uint8* stream, int length);
  void OnPlay(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale, bool oneShot);
  void OnStream(engine::AudioSource& source);
  void MixStream(Voice& v, float* out, int frames);
  void MakeRoom();
  void Follow(Voice& v) const;

  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  int sampleRate_ = kSampleRate;
  mutable std::mutex mutex_;  // voices_ (shared with the device thread)
  std::vector<Voice> voices_;
  engine::Runtime* runtime_ = nullptr;
  engine::ListenerId listener_ = 0;
  engine::ListenerId streamListener_ = 0;
};

}  // namespace desktop
