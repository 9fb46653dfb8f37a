#include "core/KeepAlive.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

void KeepAlive::OnCreated() {
  object().KeepAlive();
  if (scenes.empty() || listening_) return;
  listener_ = runtime().GetSystem<engine::SceneManager>().activeSceneChanged.AddListener(
      [alive = engine::Ref<KeepAlive>(this)](int, int scene) {
        KeepAlive* self = alive.get();
        if (!self || std::find(self->scenes.begin(), self->scenes.end(), scene) != self->scenes.end()) return;
        self->runtime().Destroy(&self->object().transform().root().object());
      });
  listening_ = true;
}

void KeepAlive::OnDestroyed() {
  if (!listening_) return;
  if (auto* scenes = runtime().FindSystem<engine::SceneManager>())
    scenes->activeSceneChanged.RemoveListener(listener_);
  listening_ = false;
}

ENGINE_REFLECT(KeepAlive) { Field("scenes", &KeepAlive::scenes); }

}  // namespace vantor
