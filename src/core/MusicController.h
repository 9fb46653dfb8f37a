#pragma once
// The music and mute switches of the settings panel. Each is bound to the value-changed event of
// the toggle on its own object and keeps its choice in the settings store ("Music": 1 on, 0 off,
// missing 1; "Mute": 1 muted, 0 sound on, missing 0).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

// Switches the stage music on and off. The stage music is the first audio source of `music`, or,
// when that is not set, of the active object tagged "music" (the stage's music object).
class MusicController : public engine::Component {
 public:
  static constexpr const char* kKey = "Music";

  // The music volume to restore when music is switched back on.
  float lastVolume = 0.1f;
  engine::Ref<engine::Object> music;

  // On: the music's volume := lastVolume. Off: lastVolume := the music's volume (when it is above
  // 0, so that switching off twice does not lose it), volume := 0.
  void Music(bool on);
  engine::AudioSource* StageMusic() const;

  // When "Music" is 0, turns its own toggle off (which reaches Music(false) through the toggle's
  // event; without a toggle it calls Music(false) itself).
  void OnFirstFrame() override;
};

// Mutes every sound through the listener's global volume.
class MuteController : public engine::Component {
 public:
  static constexpr const char* kKey = "Mute";

  void Mute(bool mute);
  // When "Mute" is 1, turns its own toggle on (reaching Mute(true); without a toggle it calls
  // Mute(true) itself).
  void OnFirstFrame() override;
};

}  // namespace vantor
