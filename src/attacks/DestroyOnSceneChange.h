#pragma once
// Removes its object when the scene numbered `targetSceneIndex` becomes the active scene, with
// the log line "Scene changed to <scene name> (index <n>). Destroying <object name>".
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vantor {

class DestroyOnSceneChange : public engine::Component {
 public:
  int targetSceneIndex = 1;

  void OnSceneChanged(int current, int next);

  void OnFirstFrame() override;
};

}  // namespace vantor
