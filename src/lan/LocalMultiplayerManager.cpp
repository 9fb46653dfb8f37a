#include "lan/LocalMultiplayerManager.h"

#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void LocalMultiplayerManager::GoToMainMenu() {
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::StartMenu));
}

ENGINE_REFLECT(LocalMultiplayerManager) { Method("GoToMainMenu", &LocalMultiplayerManager::GoToMainMenu); }

}  // namespace vantor
