#pragma once
// Switches `script` on whenever the scene numbered `sceneIndex` is loaded, and (with
// `disableOnSceneExit`) off when any other scene is.
#include "attacks/ComponentRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vantor {

class EnableScriptByScene : public engine::Component {
 public:
  ComponentRef script;
  bool disableOnSceneExit = false;
  int sceneIndex = 0;

  void OnSceneLoaded(int scene);

  void OnFirstFrame() override;
};

}  // namespace vantor
