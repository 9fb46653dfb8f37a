/*
 * Fades to character selection through the shared level changer, and does nothing when there is no
 * changer.
 */
#include "core/HowToPlayManager.h"

#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void HowToPlayManager::Continue() {
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Selection));
}

ENGINE_REFLECT(HowToPlayManager) { Method("Continue", &HowToPlayManager::Continue); }

}  // namespace vantor
