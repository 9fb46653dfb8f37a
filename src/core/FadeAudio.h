#pragma once
// A looping music player that fades each pass of its track in over the first `fadeDuration`
// seconds and out over the last ones. Does nothing without an audio source.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class FadeAudio : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  float fadeDuration = 3.f;
  float clipTimer = 0.f;
  float songTime = 0.f;
  float targetVolume = 0.f;
  bool isFading = false;

  // Both run their first step at once, in the frame they start; each ends at once while another
  // fade runs. A fade duration of 0 or less reaches the end volume in that first step.
  engine::Routine FadeIn();
  engine::Routine FadeOut();

  void OnFirstFrame() override;
  void OnFrame() override;
  // A fade stopped with its object (deactivation ends its routines) must not block later fades.
  void OnDisabled() override { isFading = false; }

 private:
  float Step(float fullVolume) const;
};

}  // namespace vantor
