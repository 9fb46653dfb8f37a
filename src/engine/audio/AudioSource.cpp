/*
 * Tracks what a source is playing and how far it has got. Play and PlayStream set the state and
 * then notify the AudioSystem, Advance moves it on by real time, and Stop resets it. While stream_
 * is set it takes the place of the clip, so Advance consumes samples instead of moving time_.
 * One-shots live in their own list and run on beside either.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace engine {

void AudioSource::SetVolume(float value) {
  // Clamping alone would let NaN through, as it compares false with both bounds.
  if (!std::isfinite(value)) {
    Log::Warning("AudioSource on '" + name() + "': non-finite volume refused");
    return;
  }
  volume_ = std::clamp(value, 0.f, 1.f);
}

void AudioSource::SetPitch(float value) {
  if (!std::isfinite(value)) {
    Log::Warning("AudioSource on '" + name() + "': non-finite pitch refused");
    return;
  }
  pitch_ = std::clamp(value, -3.f, 3.f);
}

void AudioSource::SetTime(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::Warning("AudioSource on '" + name() + "': non-finite time refused");
    return;
  }
  // Without a clip the length is 0, so the position ends up at 0.
  time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clipLength()));
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource on '") + name() + "': cannot " + what +
               " while the source is disabled or its object inactive");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  paused_ = false;
  // Dropped before the clip is checked, so Play with an empty clip still ends a running stream.
  stream_.reset();
  if (clip.empty()) {
    playing_ = false;
    return;
  }
  playing_ = true;
  // Backwards playback starts at the end: a 2 second clip at pitch -1 counts down from 2.
  time_ = pitch_ < 0.f ? clipLength() : 0.0;
  ++playCount_;
  // Raised last, so handlers see the source already playing. The final argument is true only for
  // one-shots.
  runtime().GetSystem<AudioSystem>().onPlay.Invoke(*this, clip, 1.f, false);
}

void AudioSource::PlayStream(std::shared_ptr<AudioStream> liveStream) {
  if (!CanPlay("play a stream")) return;
  if (!liveStream) {
    Log::Warning("AudioSource on '" + name() + "': PlayStream without a stream");
    return;
  }
  stream_ = std::move(liveStream);
  // A fraction left over from an earlier stream must not count towards this one.
  streamCarry_ = 0.0;
  playing_ = true;
  paused_ = false;
  time_ = 0.0;
  ++playCount_;
  runtime().GetSystem<AudioSystem>().onStream.Invoke(*this);
}

void AudioSource::Stop() {
  stream_.reset();
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // An idle source is not marked paused. One-shots keep running during a pause.
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
  if (!CanPlay("play a one-shot")) return;
  if (oneShotClip.empty()) {
    Log::Warning("AudioSource on '" + name() + "': PlayOneShot without a clip");
    return;
  }
  if (!std::isfinite(volumeScale)) volumeScale = 1.f;
  volumeScale = std::clamp(volumeScale, 0.f, 1.f);
  oneShots_.push_back({oneShotClip, volumeScale, 0.0});
  runtime().GetSystem<AudioSystem>().onPlay.Invoke(*this, oneShotClip, volumeScale, true);
}

float AudioSource::audibleVolume() const {
  if (mute) return 0.f;
  const AudioSystem* audio = runtime().FindSystem<AudioSystem>();
  return volume_ * (audio ? audio->listenerVolume() : 1.f);
}

void AudioSource::Advance(float realSeconds) {
  // Written as a negation so that NaN returns here too.
  if (!(realSeconds > 0.f)) return;
  if (stream_) {
    const AudioSystem* audio = runtime().FindSystem<AudioSystem>();
    if (playing_ && !paused_ && !(audio && audio->streamsPulledByOutput())) {
      // Headless nothing plays the stream: it is consumed here as time passes, at the volume it
      // would be heard at.
      streamCarry_ += static_cast<double>(realSeconds) * AudioStream::kSampleRate * std::fabs(pitch_);
      // Only whole samples can be pulled, so the fraction is carried over. At pitch 1 a frame of
      // 1/60 s is worth 266.67 samples: 266 are pulled now, and the 0.67 left makes the next frame
      // pull 267.
      const auto count = static_cast<size_t>(streamCarry_);
      streamCarry_ -= static_cast<double>(count);
      std::vector<int16_t> out(count);
      stream_->Pull(out.data(), count, audibleVolume());
    }
  } else if (playing_ && !paused_) {
    const double length = clipLength();
    time_ += static_cast<double>(realSeconds) * pitch_;
    if (time_ >= length || time_ < 0.0) {
      if (loop && length > 0.0) {
        // With a length of 2, position 2.5 wraps to 0.5. Going backwards, fmod keeps the sign, so
        // -0.25 needs the length added and becomes 1.75.
        time_ = std::fmod(time_, length);
        if (time_ < 0.0) time_ += length;
      } else if (loop) {
        // A looping clip of zero length stays at 0, since fmod by zero would give NaN.
        time_ = 0.0;
      } else {
        playing_ = false;
        time_ = 0.0;
      }
    }
  }
  // One-shots play at their own pace (pitch applies to them too) and end at their length.
  const double step = static_cast<double>(realSeconds) * std::fabs(pitch_);
  for (auto& shot : oneShots_) shot.time += step;
  // Runs after the step, so a one-shot of zero length goes at the first advance.
  std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip.length(); });
}

void AudioSource::OnCreated() { runtime().GetSystem<AudioSystem>().Register(*this); }

void AudioSource::OnEnabled() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisabled() { Stop(); }

}  // namespace engine

using engine::AudioSource;

// Volume and pitch are bound through their setters, so values written by reflection are clamped as
// well.
ENGINE_REFLECT(AudioSource) {
  Field("clip", &AudioSource::clip);
  Field("loop", &AudioSource::loop);
  Field("playOnAwake", &AudioSource::playOnAwake);
  Field("mute", &AudioSource::mute);
  Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
  Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  Method("Play", &AudioSource::Play);
  Method("Stop", &AudioSource::Stop);
  Method("Pause", &AudioSource::Pause);
  Method("UnPause", &AudioSource::UnPause);
}
