/*
 * Switches the LAN menu between its panels. Each Show method passes its panel to ToggleUI, which
 * hides all seven, shows the chosen one and remembers it for shownPanel.
 */
#include "lan/LocalMultiplayerManager.h"

#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// The panel is one of the seven fields hidden here, so it has to be activated after the loop. A
// new panel must be added to this list, or it would stay visible under the others.
void LocalMultiplayerManager::ToggleUI(engine::Ref<engine::Object>& panel) {
  // Panels not set are skipped.
  for (engine::Ref<engine::Object>* p : {&Waiting_UI, &start_UI, &create_UI, &roomsNotFound, &searchRoomUI, &roomListUI, &direct_UI})
    if (*p) (*p)->SetActive(false);
  if (panel) panel->SetActive(true);
  // If the requested panel is not set, the rest are still hidden and shownPanel gives null.
  shown_ = panel;
}

void LocalMultiplayerManager::ShowStartUI() {
  ToggleUI(start_UI);
  // Raised after the switch, so its calls run with the start panel already active.
  onResetUI.Invoke();
}

void LocalMultiplayerManager::ShowCreateUI() { ToggleUI(create_UI); }
void LocalMultiplayerManager::ShowWaitingUI() { ToggleUI(Waiting_UI); }
void LocalMultiplayerManager::ShowRoomsNotFound() { ToggleUI(roomsNotFound); }
void LocalMultiplayerManager::ShowSearchRoomUI() { ToggleUI(searchRoomUI); }
void LocalMultiplayerManager::ShowRoomsListUI() { ToggleUI(roomListUI); }
void LocalMultiplayerManager::ShowDirectUI() { ToggleUI(direct_UI); }

void LocalMultiplayerManager::GoToMainMenu() {
  // Does nothing when no LevelChanger exists.
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::StartMenu));
}

ENGINE_REFLECT(LocalMultiplayerManager) {
  Field("start_UI", &LocalMultiplayerManager::start_UI);
  Field("create_UI", &LocalMultiplayerManager::create_UI);
  Field("Waiting_UI", &LocalMultiplayerManager::Waiting_UI);
  Field("roomsNotFound", &LocalMultiplayerManager::roomsNotFound);
  Field("searchRoomUI", &LocalMultiplayerManager::searchRoomUI);
  Field("roomListUI", &LocalMultiplayerManager::roomListUI);
  Field("direct_UI", &LocalMultiplayerManager::direct_UI);
  Field("onResetUI", &LocalMultiplayerManager::onResetUI);
  Method("ShowStartUI", &LocalMultiplayerManager::ShowStartUI);
  Method("ShowCreateUI", &LocalMultiplayerManager::ShowCreateUI);
  Method("ShowWaitingUI", &LocalMultiplayerManager::ShowWaitingUI);
  Method("ShowRoomsNotFound", &LocalMultiplayerManager::ShowRoomsNotFound);
  Method("ShowSearchRoomUI", &LocalMultiplayerManager::ShowSearchRoomUI);
  Method("ShowRoomsListUI", &LocalMultiplayerManager::ShowRoomsListUI);
  Method("ShowDirectUI", &LocalMultiplayerManager::ShowDirectUI);
  Method("GoToMainMenu", &LocalMultiplayerManager::GoToMainMenu);
}

}  // namespace vantor
