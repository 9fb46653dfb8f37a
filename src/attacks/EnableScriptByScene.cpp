#include "attacks/EnableScriptByScene.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

void EnableScriptByScene::OnFirstFrame() {
  listener_ = runtime().GetSystem<engine::SceneManager>().sceneLoaded.AddListener(
      [self = engine::Ref<EnableScriptByScene>(this)](int scene) {
        if (self) self->OnSceneLoaded(scene);
      });
}

void EnableScriptByScene::OnSceneLoaded(int scene) {
  if (!script) return;
  if (scene == sceneIndex)
    script->SetEnabled(true);
  else if (disableOnSceneExit)
    script->SetEnabled(false);
}

void EnableScriptByScene::OnDestroyed() {
  if (listener_ == 0) return;
  if (auto* scenes = runtime().FindSystem<engine::SceneManager>()) scenes->sceneLoaded.RemoveListener(listener_);
  listener_ = 0;
}

ENGINE_REFLECT(EnableScriptByScene) {
  Field("script", &EnableScriptByScene::script);
  Field("disableOnSceneExit", &EnableScriptByScene::disableOnSceneExit);
  Field("sceneIndex", &EnableScriptByScene::sceneIndex);
}

}  // namespace vantor
