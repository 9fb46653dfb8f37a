/*
 * Listens for scene loads from its first frame on and sets the state of `script` from the loaded
 * scene's index.
 */
#include "attacks/EnableScriptByScene.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

void EnableScriptByScene::OnFirstFrame() {
  runtime().GetSystem<engine::SceneManager>().sceneLoaded.AddListener(*this,
                                                                      [this](int scene) { OnSceneLoaded(scene); });
}

void EnableScriptByScene::OnSceneLoaded(int scene) {
  if (!script) return;
  // With `sceneIndex` 2, loading scene 2 enables the script; loading 3 disables it only with
  // `disableOnSceneExit` and otherwise leaves it as it was.
  if (scene == sceneIndex)
    script->SetEnabled(true);
  else if (disableOnSceneExit)
    script->SetEnabled(false);
}

ENGINE_REFLECT(EnableScriptByScene) {
  Field("script", &EnableScriptByScene::script);
  Field("disableOnSceneExit", &EnableScriptByScene::disableOnSceneExit);
  Field("sceneIndex", &EnableScriptByScene::sceneIndex);
}

}  // namespace vantor
