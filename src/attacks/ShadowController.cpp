/*
 * Shows or hides its object according to the stored quality preset, once at the start and again
 * whenever the graphics manager announces a change.
 */
#include "attacks/ShadowController.h"

#include "core/GraphicsManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ShadowController::OnFirstFrame() {
  if (GraphicsManager::i) GraphicsManager::i->graphicsChange.AddListener(*this, [this] { ChangeShadow(); });
  shadowConfig = GetComponent<engine::ProjectedShadow>();
  if (shadowConfig) shadowConfig->lightSource = runtime().FindWithTag(kMainLightTag);
  // The listener reports only later changes, so the current preset is applied here by hand.
  ChangeShadow();
}

void ShadowController::ChangeShadow() {
  object().SetActive(engine::Settings::GetInt(GraphicsManager::kQualityKey, 0) == kLowPreset);
}

ENGINE_REFLECT(ShadowController) {
  Field("shadowConfig", &ShadowController::shadowConfig);
  Method("ChangeShadow", &ShadowController::ChangeShadow);
}

}  // namespace vantor
