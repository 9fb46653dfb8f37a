#pragma once
// The online battle panel: the room's online code and its sharing, the list of everyone in the
// room (refreshed every second), the watcher's three camera views with the HUD halves swapped to
// match, the friend request to the opponent, the exit-menu button and the rate-the-game popup of
// the battle's end menus.
//
// Views: 1 follows the main fighter (player 1's for a watcher), 2 the opponent, 3 is the fixed
// scene camera; the followed views stand far or close by the setting "Cam". In view 2 each of
// player 1's HUD elements sits on player 2's anchor and the other way round; in views 1 and 3
// every element sits on its own side's anchor.
#include <array>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace vantor {

class ExitMenu;
class RateGame;

class BattleUIManager : public engine::Component {
 public:
  static constexpr float kRefreshSeconds = 1.f;
  static constexpr float kScrollSeconds = 0.25f;
  static constexpr float kShareDelay = 0.02f;
  static constexpr const char* kShareSubject = "Play with me!";

  engine::TemplateRef ratePopupPrefab;
  engine::Ref<engine::Object> ratePopupGameObj;
  engine::Ref<ExitMenu> exitMenuScript;
  engine::Ref<RateGame> ratePopupScript;
  engine::Ref<engine::ui::Text> spectators;
  int spectatorsNumber = 0;
  engine::Ref<engine::ui::Text> roomName;
  int spectatorView = 1;
  engine::Ref<engine::Object> scoreP1, scoreP2, nameP1, nameP2, AtkP1, AtkP2, lifeP1, lifeP2;
  engine::Ref<engine::Object> p1Life1, p1Life3, p2Life1, p2Life3;
  engine::Ref<engine::Object> scoreP1Pos, scoreP2Pos, nameP1Pos, nameP2Pos, AtkP1Pos, AtkP2Pos, lifeP1Pos, lifeP2Pos;
  engine::TemplateRef SpectatorNamePrefab;
  engine::Ref<engine::Object> SpectatorScroll;
  engine::Ref<engine::Object> SpectatorPanel;
  bool spectatorListOpen = false;

  // Creates the rate-the-game popup once, under this panel's parent at local position
  // (0, 100, 0) and scale 0 (the popup opens itself by scaling in); later calls open that popup
  // again.
  void OpenRatePopup();
  // The panel's menu button: closes the exit menu when it is open, otherwise opens it.
  void OpenExitMenu();
  // A friend request to the opponent, who must have an account.
  void SendFriendRequest();
  void ShareCode();
  engine::Routine ShareCodeLater();
  // 1 -> 2 -> 3 -> 1, then the camera and the HUD for the new view.
  void ChangeSpectatorView();
  void ToggleSpectatorScroll();
  // The count and the names of everyone in the room, in list order.
  void RefreshSpectators();
  void ChangeSpectatorCamera();
  void ChangeSpectatorElements();
  void ResetPosition();

  void OnFirstFrame() override;

 private:
  struct Element {
    engine::Ref<engine::Object> BattleUIManager::*element;
    engine::Ref<engine::Object> BattleUIManager::*ownAnchor;
    engine::Ref<engine::Object> BattleUIManager::*otherAnchor;
  };
  static const std::array<Element, 8> kElements;
  // The names last written to the log, which lists the room only when it changes.
  std::string listed_;
};

}  // namespace vantor
