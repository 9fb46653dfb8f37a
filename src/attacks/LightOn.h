#pragma once
// Fades the light on its object in from 0 to the intensity it was set to (read on the first
// frame), and optionally out again `delayOff` seconds later.
//
// Each fade advances t by frame time / `duration` per step until t passes 1; while the intensity
// has not passed its goal a step changes it by 0.15 and waits 0.02 s; once it has, the remaining
// steps run without waiting, so the fade ends in that frame. The end sets the intensity exactly
// (`maxLight` after the fade-in, 0 after the fade-out). A fade therefore lasts at least
// `duration`, longer when a 0.02 s step spans more than one frame. The fade-in and the fade-out
// run side by side. A duration that is not a positive number, or a frame that takes no time,
// ends a fade at once.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace vantor {

class LightOn : public engine::Component {
 public:
  static constexpr float kStep = 0.15f;
  static constexpr float kWait = 0.02f;

  float maxLight = 0.f;
  float duration = 0.5f;
  bool off = false;
  float delayOff = 2.f;

  void OnFirstFrame() override;

 private:
  engine::Routine FadeIn();
  engine::Routine FadeOut();
};

}  // namespace vantor
