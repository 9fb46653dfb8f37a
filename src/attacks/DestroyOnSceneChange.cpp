/*
 * Subscribes to the scene manager's active-scene event on the first frame and lets only the chosen
 * index destroy the object.
 */
#include "attacks/DestroyOnSceneChange.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

void DestroyOnSceneChange::OnFirstFrame() {
  // A scene change before this first frame goes unnoticed, because the listener does not exist
  // yet.
  runtime().GetSystem<engine::SceneManager>().activeSceneChanged.AddListener(
      *this, [this](int current, int next) { OnSceneChanged(current, next); });
}

void DestroyOnSceneChange::OnSceneChanged(int /*current*/, int next) {
  // With the default index 1, a change from 0 to 1 passes this test and a change from 1 to 2 does
  // not.
  if (next != targetSceneIndex) return;
  const std::string& sceneName = runtime().GetSystem<engine::SceneManager>().activeSceneName();
  engine::Log::Info("Scene changed to " + sceneName + " (index " + std::to_string(targetSceneIndex) +
                    "). Destroying " + object().name);
  runtime().Destroy(&object());
}

ENGINE_REFLECT(DestroyOnSceneChange) { Field("targetSceneIndex", &DestroyOnSceneChange::targetSceneIndex); }

}  // namespace vantor
