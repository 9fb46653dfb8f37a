#pragma once
// The online lobby (scene 2): quick match, private rooms by code, the status line and the
// region switch.
//
//  - RoomManager: the lobby's buttons. A quick match joins the first listed room that holds one
//    player, else creates a visible room; a private match creates a hidden room and shows its
//    online code ("4711-eu"); a code typed into the field joins that room, switching region first
//    when the code names another one.
//  - VantorRoom: the service's notifications while the lobby is open. A joined room makes player 2
//    load selection at once, while player 1 waits there until somebody enters. A failed creation
//    is retried with a new name at most kCreateRetries times, kCreateRetrySeconds apart.
//  - RegionsDropdown: the region choices; picking one reconnects to that region.
//  - PingVantor: the ping label ("PING 87"); "SlowGame" sets the time scale (the master only,
//    within (0, 1.4]).
//  - ShowToGuest: removes its object on the room's master client.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vantor {

class VantorRoom;

// Room names: a random number 1000..9998 as text.
std::string RandomRoomName();
// The current region code without "/*" ("" offline).
std::string CurrentRegionCode();
// A region menu's choice `index` of `regions` (0 is the menu's idle entry): disconnects and
// connects to that region, and gives it; nothing for 0 or an index outside the menu.
std::optional<std::string> SwitchToRegion(const std::vector<std::string>& regions, int index);

class RoomManager : public engine::Component {
 public:
  engine::Ref<engine::Object> quickPlayBtn;
  engine::Ref<engine::Object> createPrivateBtn;
  engine::Ref<engine::Object> share;
  engine::Ref<engine::Object> join;
  engine::Ref<engine::ui::Text> code;
  engine::Ref<engine::ui::InputField> inputCode;
  bool privateCreation = false;
  engine::Ref<engine::ui::Text> connectionText;
  engine::Ref<VantorRoom> vantorRoom;

  void QuickMatch();
  void CreatePrivate();
  void JoinRoom();
  // The share button of a private room: the sheet opens 0.02 s later with the room's code.
  void ShareCode();
  void PlayWithFriends();
  void ActivateQuickAndCreatePriv();
  void ResetUI();

  void OnFirstFrame() override;
};

class VantorRoom : public engine::Component {
 public:
  static constexpr int kCreateRetries = 5;
  static constexpr float kCreateRetrySeconds = 1.f;
  static constexpr float kRejoinDelaySeconds = 0.5f;

  engine::Ref<RoomManager> roomManager;
  engine::Ref<engine::ui::Text> regionText;
  engine::Ref<engine::ui::Text> connectionText;
  // A code join switched the region: it joins once the new connection stands.
  bool regionChanged = false;

  // Creates a visible room with a fresh name.
  void CreateRoom();
  void DelayJoinRoom();
  // Yes of the spectator question: watches the battle, or waits for it.
  void StartAsSpectator();
  // No of the spectator question: leaves the room (dispatch resumes, nothing of the room is run)
  // and the lobby's buttons come back.
  void DeclineSpectating();
  // Tries the failed creation again with a new name.
  void RetryCreation();

  void OnCreated() override;
  void OnEnabled() override;

 private:
  void OnReady();
  void OnCreateFailed();
  void OnJoinFailed(const std::string& message);
  void OnJoined();
  void OnPlayerEntered();
  void ShowRegion();

  int createFailures_ = 0;
  bool listening_ = false;
};

class RegionsDropdown : public engine::Component {
 public:
  engine::Ref<engine::ui::Dropdown> dropdown;
  std::vector<std::string> regions;
  engine::Ref<RoomManager> roomManager;
  engine::Ref<engine::ui::Text> connectingText;

  void ConnectToRegion(int regionIndex);
  void OnFirstFrame() override;
};

class PingVantor : public engine::Component {
 public:
  static constexpr int kSlowPingMs = 176;
  static constexpr float kFastestScale = 1.4f;

  engine::Ref<engine::ui::Text> ping;

  void CheckPing();
  void SlowGame(float time);

  void OnFirstFrame() override;
  void OnFrame() override;
};

class ShowToGuest : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
