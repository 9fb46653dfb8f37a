#pragma once
// The LAN menu's panel switcher (scene 11): six panels, of which one is shown at a time (start,
// create a room, waiting, no rooms found, searching, room list), and the way back to the start
// menu. The direct-address screen is a seventh panel switched the same way.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CallList.h"

namespace vantor {

class LocalMultiplayerManager : public engine::Component {
 public:
  engine::Ref<engine::Object> start_UI;
  engine::Ref<engine::Object> create_UI;
  engine::Ref<engine::Object> Waiting_UI;
  engine::Ref<engine::Object> roomsNotFound;
  engine::Ref<engine::Object> searchRoomUI;
  engine::Ref<engine::Object> roomListUI;
  engine::Ref<engine::Object> direct_UI;
  // Raised whenever the start panel is shown; its calls are set in the scene.
  engine::ui::BoundEvent<> onResetUI;

  void ShowStartUI();
  void ShowCreateUI();
  void ShowWaitingUI();
  void ShowRoomsNotFound();
  void ShowSearchRoomUI();
  void ShowRoomsListUI();
  void ShowDirectUI();
  void GoToMainMenu();

  // The panel shown now (null before the first switch).
  engine::Object* shownPanel() const { return shown_.get(); }

 private:
  void ToggleUI(engine::Ref<engine::Object>& panel);

  engine::Ref<engine::Object> shown_;
};

}  // namespace vantor
