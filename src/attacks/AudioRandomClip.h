#pragma once
// Gives an audio source a clip drawn at random from `audioClips` and plays it: when the component
// is created (if it is enabled and has a source and clips) and whenever the U key goes down. The
// same clip can come twice in a row. With no clips nothing is played.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AudioRandomClip : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<engine::AudioClip> audioClips;

  void AssignRandomClip();
  // AssignRandomClip when there is at least one clip.
  void ChangeClip();

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace vantor
