#pragma once
// The runtime's audio: advances every playing source at the start of each frame and holds the
// listener's global volume and pause. `onPlay` tells an audio output (the desktop front end)
// which clip starts, on which source, at what volume, and `onStream` which source starts a live
// stream; headless nothing listens.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSystem : public System {
 public:
  void BeginFrame() override;

  void Register(AudioSource& source);

  // 0..1 (clamped; non-finite refused).
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float value);
  bool listenerPaused() const { return listenerPaused_; }
  void SetListenerPaused(bool paused) { listenerPaused_ = paused; }

  // (source, clip, volume scale, one-shot)
  Event<AudioSource&, const AudioClip&, float, bool> onPlay;
  // A source started a live stream.
  Event<AudioSource&> onStream;
  // A sound output plays (and so pulls) the live streams; otherwise the sources consume them.
  bool streamsPulledByOutput() const { return streamsPulledByOutput_; }
  void SetStreamsPulledByOutput(bool pulled) { streamsPulledByOutput_ = pulled; }

  // Live sources, in creation order.
  std::vector<AudioSource*> sources();

 private:
  std::vector<Ref<AudioSource>> sources_;
  float listenerVolume_ = 1.f;
  bool listenerPaused_ = false;
  bool streamsPulledByOutput_ = false;
};

// The listener of the current runtime: global volume and pause of every sound.
class AudioListener {
 public:
  static float volume() { return system().listenerVolume(); }
  static void SetVolume(float value) { system().SetListenerVolume(value); }
  static bool pause() { return system().listenerPaused(); }
  static void SetPause(bool paused) { system().SetListenerPaused(paused); }

 private:
  static AudioSystem& system() { return Runtime::Current().GetSystem<AudioSystem>(); }
};

}  // namespace engine
