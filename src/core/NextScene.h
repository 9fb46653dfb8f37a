#pragma once
// Moves on to the next scene after a delay: every frame adds the scaled frame time to `time`;
// once `time` exceeds `delay` it asks the scene changer of its own object (or the app's scene
// changer) for the next scene. While another change is under way it waits for it to end, then
// asks once and stops, so it never starts a second change.
#include "engine/core/Component.h"

namespace vantor {

class NextScene : public engine::Component {
 public:
  float delay = 0.f;
  float time = 0.f;

  // The request was made.
  bool fired() const { return fired_; }

  void OnFrame() override;

 private:
  bool fired_ = false;
};

}  // namespace vantor
