#pragma once
// A sound player on an object. Headless it is state only: which clip, how loud, where playback
// is; the desktop front end plays what it can (AudioSystem::onPlay tells it what starts).
//
// Playback position advances at the start of every frame by the frame's real (unscaled) time
// times the pitch, as sound does not slow down with the game's time scale; it stands still while
// the listener is paused (unless `ignoreListenerPause`). A non-looping source stops at the clip's
// end (time back to 0); a looping one wraps round. One-shots play beside the clip and end at
// their clip's length.
//
// Disabling the source (or deactivating its object) stops it; enabling it plays its clip when
// `playOnAwake` is set. Playing a disabled source logs a warning and does nothing.
//
// A source may play a live stream (a remote voice) in place of its clip. Headless the audio
// system pulls the stream's samples as real time passes, at the source's audible volume; with a
// sound output attached the output pulls them instead.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  bool ignoreListenerPause = false;

  // 0..1; values outside are clamped, non-finite values refused (logged, volume unchanged).
  float volume() const { return volume_; }
  void SetVolume(float value);
  // -3..3 (clamped), non-finite refused; negative pitch plays backwards.
  float pitch() const { return pitch_; }
  void SetPitch(float value);

  // Playback position in seconds within the clip.
  float time() const { return static_cast<float>(time_); }
  // Moves the position (clamped to 0..length; non-finite refused).
  void SetTime(float seconds);
  // The clip's length (0 without a clip).
  float clipLength() const { return clip.length(); }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `oneShotClip` once beside the main clip, at volume × `volumeScale` (clamped 0..1).
  void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1.f);
  // Plays `liveStream` in place of the clip until Stop, Play or the source is disabled.
  void PlayStream(std::shared_ptr<AudioStream> liveStream);
  const std::shared_ptr<AudioStream>& stream() const { return stream_; }

  // The main clip or a one-shot is playing (not paused).
  bool isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }
  bool isPaused() const { return paused_; }
  // What is heard: 0 when muted, else volume × the listener's volume.
  float audibleVolume() const;
  // How many times Play started the clip (diagnostics and tests).
  int playCount() const { return playCount_; }

  struct OneShot {
    AudioClip clip;
    float volumeScale;
    double time;
  };
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

  // Called by the audio system once per frame.
  void Advance(float realSeconds);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool CanPlay(const char* what) const;

  float volume_ = 1.f;
  float pitch_ = 1.f;
  double time_ = 0.0;
  bool playing_ = false;
  bool paused_ = false;
  int playCount_ = 0;
  std::vector<OneShot> oneShots_;
  std::shared_ptr<AudioStream> stream_;
  double streamCarry_ = 0.0;  // the fraction of a sample still owed to the stream
};

}  // namespace engine
