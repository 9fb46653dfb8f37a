#pragma once
// Plays `sound` every time the component is enabled.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlaySoundOnEnable : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> sound;

  void OnEnabled() override;
};

}  // namespace vantor
