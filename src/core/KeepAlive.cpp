/*
 * Marks its object persistent on creation and, when scenes are listed, destroys the whole
 * hierarchy from its root once an unlisted scene becomes active.
 */
#include "core/KeepAlive.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

void KeepAlive::OnCreated() {
  object().KeepAlive();
  // With no scenes listed, no listener is added and nothing here ends the object.
  if (scenes.empty()) return;
  runtime().GetSystem<engine::SceneManager>().activeSceneChanged.AddListener(*this, [this](int, int scene) {
    if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) return;
    runtime().Destroy(&object().transform().root().object());
  });
}

ENGINE_REFLECT(KeepAlive) { Field("scenes", &KeepAlive::scenes); }

}  // namespace vantor
