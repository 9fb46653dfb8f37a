#include "attacks/ShadowController.h"

#include "core/GraphicsManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ShadowController::OnFirstFrame() {
  if (GraphicsManager::i) {
    graphics_ = GraphicsManager::i;
    engine::Ref<ShadowController> self(this);
    listener_ = graphics_->graphicsChange.AddListener([self] {
      if (self) self->ChangeShadow();
    });
  }
  shadowConfig = GetComponent<engine::ProjectedShadow>();
  if (shadowConfig) shadowConfig->lightSource = runtime().FindWithTag(kMainLightTag);
  ChangeShadow();
}

void ShadowController::ChangeShadow() {
  object().SetActive(engine::Settings::GetInt(GraphicsManager::kQualityKey, 0) == kLowPreset);
}

void ShadowController::OnDestroyed() {
  if (graphics_ && listener_ != 0) graphics_->graphicsChange.RemoveListener(listener_);
  listener_ = 0;
}

ENGINE_REFLECT(ShadowController) {
  Field("shadowConfig", &ShadowController::shadowConfig);
  Method("ChangeShadow", &ShadowController::ChangeShadow);
}

}  // namespace vantor
