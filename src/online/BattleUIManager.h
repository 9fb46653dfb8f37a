#pragma once
// The online battle panel, in the part the battle's menus use: the exit-menu button and the
// rate-the-game popup. The room code, the player list, spectator views and friend requests come
// with online play.
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class ExitMenu;

class BattleUIManager : public engine::Component {
 public:
  engine::TemplateRef ratePopupPrefab;
  engine::Ref<engine::Object> ratePopupGameObj;
  engine::Ref<ExitMenu> exitMenuScript;

  // Creates the rate-the-game popup once, under this panel's parent at local position
  // (0, 100, 0) and scale 0 (the popup opens itself by scaling in); later calls open that popup
  // again.
  void OpenRatePopup();
  // The panel's menu button: closes the exit menu when it is open, otherwise opens it.
  void OpenExitMenu();
};

}  // namespace vantor
