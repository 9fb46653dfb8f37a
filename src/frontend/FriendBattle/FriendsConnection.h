#pragma once
// The friend-battle connection screen (scene 9), where both friends wait while the invitation is
// answered and the host's private room is made.
//
// Host: on opening it writes the invitation into his own node, then into the guest's, and runs a
// countdown after which he gives up. A guest's decline or the countdown ends the attempt and
// returns to the friends screen; a guest's acceptance connects to the multiplayer service and
// shows the region menu, whose create button makes a hidden room with a random number. Once the
// host is inside the room the room's online code goes to the guest's node, and selection opens.
//
// Guest: it waits ("Waiting for Host...") until the code arrives (or takes the one that arrived
// while the screen was loading), connects (to the host's region
// when it is another one), joins the room half a second later and opens selection; its Back
// button returns to the friends screen, which removes the invitation.
//
// The code and the region menu's choices are checked before use: a code that is not
// "NNNN-region", or a region the service does not offer, is ignored.
//
// Failures are said on the screen: an invitation that cannot be written ends the attempt; a room
// that cannot be made is tried again at most kCreateRetries times, a second apart; a guest whose
// join fails, whose connection drops or whose host is in a region not offered is told so and
// keeps its Back button.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace engine::ui {
class Dropdown;
class Text;
}  // namespace engine::ui

namespace vantor {

class CounterUI;

class FriendsConnection : public engine::Component {
 public:
  static engine::InstanceHandle<FriendsConnection> i;

  static constexpr float kCheckConnectionSeconds = 10.f;
  static constexpr float kDeclinedSeconds = 1.7f;
  static constexpr float kNoAnswerSeconds = 1.f;
  static constexpr float kJoinDelaySeconds = 0.5f;
  static constexpr int kCreateRetries = 5;
  static constexpr float kCreateRetrySeconds = 1.f;

  std::vector<std::string> regions;
  engine::Ref<engine::ui::Text> alert;
  engine::Ref<engine::ui::Text> serverText;
  engine::Ref<engine::ui::Dropdown> dropdown;
  engine::Ref<engine::Object> regionMenu;
  engine::Ref<engine::Object> loading;
  engine::Ref<CounterUI> counter;
  std::string hostCode;
  std::string hostRegion;
  // The guest's way back to the friends screen when no code comes.
  engine::Ref<engine::Object> backButton;

  // --- invitation (host) ---
  engine::Routine SendFriendInvitationPopup();
  void GuestHasDeclined();
  void GuestReady();
  void CounterDone();

  // --- room ---
  void Connect();
  void CheckConnection();
  void ConnectToRegion(int regionIndex);
  void CreateCode();
  engine::Routine SendCodeToGuest(std::string code);
  void ConnectToHostRoom(const std::string& code);
  void DelayJoinRoom();
  void GoToFriendsScene();

  bool isGuest() const { return guest_; }

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Say(const std::string& text, const engine::Color& color = engine::Color::white());
  void OnConnected();
  void OnRegionList(const std::vector<std::string>& codes);
  void OnCreateFailed();
  void OnJoinFailed();
  void OnDisconnected();
  void OnJoined();
  void ShowMenu(bool menu);

  bool guest_ = false;
  int createFailures_ = 0;
};

}  // namespace vantor
