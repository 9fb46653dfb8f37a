#pragma once
// The friends scene: the friends list (each row with its status), the received requests, and a
// search that sends a friend request by user name. From a selected friend the player can watch
// his online match, invite him to a friend battle, or delete him; a selected request can be
// accepted. Opening the screen removes the invitation this phone was busy with. Every write of a friend
// entry and every row status goes through the cloud controller.
//
// Signed out, no cloud call is made: the lists stay empty and the add tab opens; the scene's
// sign-in button leads to the account scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "frontend/FriendCloudRecord.h"

namespace engine::ui {
class Image;
class InputField;
class Text;
}  // namespace engine::ui

namespace vantor {

class FriendTemplate;
class FriendReqTemplate;

// The regrouping's place of a status: 0 anywhere in the game but an online match, 1 "Online",
// 2 "Pending request", 3 "Offline".
int FriendStatusGroup(const std::string& status);

class FriendsController : public engine::Component {
 public:
  static engine::InstanceHandle<FriendsController> i;

  static constexpr float kRowSpacing = 110.f;

  engine::Ref<engine::ui::InputField> inputField;
  engine::Ref<engine::ui::Text> alert;
  engine::Ref<engine::Object> friendList_UI;
  engine::Ref<engine::Object> addFriend_UI;
  engine::Ref<engine::Object> friendRequests_UI;
  engine::Ref<engine::Object> loading_UI;
  engine::Ref<engine::ui::Image> friendList_Btn;
  engine::Ref<engine::ui::Image> addFriend_Btn;
  engine::Ref<engine::ui::Image> friendRequests_Btn;
  engine::Ref<engine::Object> invite_Btn;
  engine::Ref<engine::Object> watchBattle_Btn;
  engine::Ref<engine::Object> scroll;
  engine::Ref<engine::Object> friendReqsPanel;
  engine::TemplateRef friendReqTemplate;
  engine::Ref<engine::Object> qvFriendPanel;
  engine::TemplateRef qvFriendTemplate;

  std::vector<QVFriend> completeFriendsList;
  std::vector<QVFriend> requestFriendsList;
  std::vector<QVFriend> qvFriendsList;
  engine::Ref<FriendTemplate> friendSelected;
  engine::Ref<FriendReqTemplate> friendReqSelected;

  // --- tabs and overlay ---
  void ShowAddFriendUI();
  void ShowfriendRequestsUI();
  void ShowFriendListUI();
  void ShowLoadingUI();
  void HideLoadingUI();

  // --- buttons ---
  void SearchFriend();
  void AcceptFriendRequest();
  void QuestionDeleteFriend();
  void DeleteFriend();
  void WatchBattle();
  // The invite button: invites the selected friend to a friend battle when his status allows it.
  void SendInvitation();
  void RefreshFriendsList();
  void OrderFriendList();
  void LoginScreen();

  // --- called by the cloud controller ---
  void FriendRequestSent();
  void FriendDeleted();
  void FailToDeleteFriend();
  engine::Routine InitFriendScene();

  // Makes `row` the selected friend and shows watch (friend in an online match) or invite.
  void Select(FriendTemplate* row);
  void OnFriendSelected();

  engine::Routine SearchFriendsDatabase();
  engine::Routine FillRequestList();
  engine::Routine FillQvFriendsList();
  engine::Routine OrderFriendListCo();
  engine::Routine SearchFriendDatabase(std::string friendUsername);
  engine::Routine CheckIfHaveFriend(std::string friendID);
  engine::Routine GetOnlineCode(std::string friendID);
  // Refuses a friend whom a third player invited less than 2 minutes ago; otherwise invites him.
  engine::Routine CheckIfFriendHasOtherInvitation(std::string friendID, std::string friendName);
  // Makes the invitation of the friend this phone's current one and opens the connection screen.
  void GoToFriendConnection(const std::string& friendID, const std::string& friendName);

  // The friend rows and request rows in their panel's order.
  std::vector<FriendTemplate*> FriendRows() const;
  std::vector<FriendReqTemplate*> RequestRows() const;

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void ShowTab(const engine::Ref<engine::Object>& panel, const engine::Ref<engine::ui::Image>& button);
  void Say(const std::string& text, const engine::Color& color);
  void ClearRows(const engine::Ref<engine::Object>& panel);
  void FocusOn(engine::Object* row);
  template <class Row>
  Row* Rebuild(const engine::Ref<engine::Object>& panel, const engine::TemplateRef& rowTemplate,
               const std::vector<QVFriend>& entries);
  uint64_t ordering_ = 0;  // the running regrouping's number; a new one ends the older
};

}  // namespace vantor
