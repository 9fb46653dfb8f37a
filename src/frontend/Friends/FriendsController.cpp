/*
 * Runs the friends screen: it loads the signed-in player's list from the cloud, splits it into
 * friends and requests, shows one of three tabs, and handles adding, accepting, deleting, watching
 * and inviting. Filling a list tab waits for a fresh load and then rebuilds the rows, so rows and
 * their selection last only until the next fill. Friend rows fetch their own status, and a delayed
 * regrouping sorts them by it. Cloud reads run as routines that test the sign-in first. Changes to
 * the list are handed to CloudController.
 */
#include "frontend/Friends/FriendsController.h"

#include <array>

#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "frontend/Friends/FriendReqTemplate.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/InvitationCloudRecord.h"
#include "frontend/Login/AccountManager.h"
#include "frontend/PlayerCloudRecord.h"
#include "online/OnlineManager.h"
#include "services/cloud/CloudClient.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<FriendsController> FriendsController::i;

using services::cloud::CloudClient;
using services::cloud::Json;

namespace {

// May be null, which the routines below test before they read.
CloudClient* Cloud() { return services::cloud::Installed(); }
bool SignedIn() { return CloudController::i && CloudController::i->IsConnected(); }
// Empty without a controller, so SignedIn() is tested before this goes into a path; an empty id
// would leave a gap in it.
std::string Me() { return CloudController::i ? CloudController::i->SignedInId() : std::string(); }

void Popup(const std::string& text) {
  if (Notifications* n = Notifications::i.get()) n->OpenPopup(text);
}

// A panel lists its rows through its scroll list.
engine::ui::ScrollList* ListOf(const engine::Ref<engine::Object>& panel) {
  return panel ? panel->GetComponent<engine::ui::ScrollList>() : nullptr;
}

// Objects in the list without a Row component are left out, so the result can be shorter than the
// list.
template <class Row>
std::vector<Row*> RowsOf(const engine::Ref<engine::Object>& panel) {
  std::vector<Row*> rows;
  if (engine::ui::ScrollList* list = ListOf(panel))
    for (engine::Object* object : list->rows())
      if (Row* row = object->GetComponent<Row>()) rows.push_back(row);
  return rows;
}

// Rows stand one under the other, in their order under the panel.
void PlaceRows(const engine::Ref<engine::Object>& panel) {
  engine::ui::ScrollList* list = ListOf(panel);
  if (!list) return;
  // With a spacing of s the rows stand at y = 0, -s, -2s and so on; x and z stay as they were.
  float y = 0.f;
  for (engine::Object* row : list->rows()) {
    engine::Vector3 at = row->transform().localPosition();
    at.y = y;
    row->transform().SetLocalPosition(at);
    y -= FriendsController::kRowSpacing;
  }
}

}  // namespace

// The number is the group's place in the list: friends in a match, then pending, then offline.
// Other texts, "Loading..." included, give 0 and so stand before them all.
int FriendStatusGroup(const std::string& status) {
  if (status == kInOnlineMatch) return 1;
  if (status == kPendingRequest) return 2;
  if (status == kOffline) return 3;
  return 0;
}

void FriendsController::OnCreated() {
  // Only the instance that holds the handle goes on; another one changes neither the mode nor the
  // connection, and OnFirstFrame makes the same test.
  if (!i.Claim(this)) return;
  if (SystemManager* state = SystemManager::i.get()) state->ChangePlayingMode(static_cast<int>(GameMode::FriendsMenu));
  // A multiplayer connection left open by an earlier screen is closed on entering this one.
  if (services::mp::Active().IsConnected()) OnlineManager::DisconnectFromService();
}

void FriendsController::OnFirstFrame() {
  if (i.get() != this) return;
  // Coming back from the connection screen leaves its invitation in the controller. It is cleaned
  // up while the lists load; neither routine waits for the other.
  if (CloudController* controller = CloudController::i.get(); controller && controller->currentInvitation)
    StartRoutine(controller->CleanInvitations(*controller->currentInvitation));
  StartRoutine(InitFriendScene());
}

// ---- lists --------------------------------------------------------------------------------------

engine::Routine FriendsController::SearchFriendsDatabase() {
  ShowLoadingUI();
  // Clearing before the read means that a failed read, a missing node and a malformed one end as
  // empty lists, not as stale ones. To the callers these cases look the same as having no friends.
  completeFriendsList.clear();
  requestFriendsList.clear();
  qvFriendsList.clear();
  CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn()) {
    // This early way out has to hide the loading sign too, or it would stay on the screen.
    HideLoadingUI();
    co_return;
  }
  const auto read = cloud->GetValue("qvFriends/" + Me() + "/friends");
  co_await engine::WaitForTask(read);
  if (!read->IsFaulted() && read->result().exists) {
    if (const std::optional<FriendList> list = ParseFriendList(read->result().json)) {
      if (list->skipped) engine::Log::Warning("Friends list: " + std::to_string(list->skipped) + " malformed entries ignored");
      completeFriendsList = list->entries;
      // An entry goes to just one of the two lists. With accepted true, false, true, two entries
      // go to qvFriendsList and one to requestFriendsList.
      for (const QVFriend& entry : completeFriendsList) (entry.accepted ? qvFriendsList : requestFriendsList).push_back(entry);
    } else {
      engine::Log::Warning("Friends list: the node is not a list of friends");
    }
  }
  HideLoadingUI();
}

engine::Routine FriendsController::InitFriendScene() {
  const engine::RoutineHandle load = StartRoutine(SearchFriendsDatabase());
  // The lists are filled only when the load ends; testing them sooner would find them empty and
  // open the add tab.
  co_await load;
  // An empty list opens the add tab, and waiting requests come before the friends. The two list
  // tabs load once more when they open.
  if (completeFriendsList.empty())
    ShowAddFriendUI();
  else if (!requestFriendsList.empty())
    ShowfriendRequestsUI();
  else
    ShowFriendListUI();
}

void FriendsController::ClearRows(const engine::Ref<engine::Object>& panel) {
  if (engine::ui::ScrollList* list = ListOf(panel)) list->Clear();
}

void FriendsController::FocusOn(engine::Object* row) {
  if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current(runtime())) events->SetSelected(row);
}

// Rebuilds the panel's rows from `entries` (each row named and keyed by its entry); the first
// new row takes the UI focus and is returned (none when there are no entries).
template <class Row>
Row* FriendsController::Rebuild(const engine::Ref<engine::Object>& panel, const engine::TemplateRef& rowTemplate,
                                const std::vector<QVFriend>& entries) {
  // The old rows go before the template is tested, so a missing template leaves an empty panel and
  // a null selection, not rows of an earlier load.
  ClearRows(panel);
  engine::ui::ScrollList* list = ListOf(panel);
  if (!list || !rowTemplate) return nullptr;
  Row* first = nullptr;
  for (const QVFriend& entry : entries) {
    engine::Object* object = list->AddRow(rowTemplate);
    Row* row = object ? object->GetComponent<Row>() : nullptr;
    if (!row) continue;
    row->SetName(entry.username);
    // Set as soon as the row is made, since a friend row asks for its status with this id on its
    // first frame.
    row->friendID = entry.friendID;
    if (!first) {
      first = row;
      FocusOn(object);
    }
  }
  PlaceRows(panel);
  return first;
}

engine::Routine FriendsController::FillRequestList() {
  const engine::RoutineHandle load = StartRoutine(SearchFriendsDatabase());
  co_await load;
  // The old selection's row was just removed, so it is replaced. Without requests it becomes null,
  // and AcceptFriendRequest then does nothing.
  friendReqSelected = Rebuild<FriendReqTemplate>(friendReqsPanel, friendReqTemplate, requestFriendsList);
}

engine::Routine FriendsController::FillQvFriendsList() {
  const engine::RoutineHandle load = StartRoutine(SearchFriendsDatabase());
  co_await load;
  friendSelected = Rebuild<FriendTemplate>(qvFriendPanel, qvFriendTemplate, qvFriendsList);
  if (!friendSelected) co_return;
  // Sets the buttons for the first row now, though its status may not be known yet;
  // OrderFriendListCo sets them again once it is.
  OnFriendSelected();
  StartRoutine(OrderFriendListCo());
}

std::vector<FriendTemplate*> FriendsController::FriendRows() const { return RowsOf<FriendTemplate>(qvFriendPanel); }
std::vector<FriendReqTemplate*> FriendsController::RequestRows() const {
  return RowsOf<FriendReqTemplate>(friendReqsPanel);
}

// Regroups the friend rows by status, one row per frame; repeats while a row is still loading. A
// newer regrouping ends this one, and rows removed meanwhile are left alone.
engine::Routine FriendsController::OrderFriendListCo() {
  // Each run takes a ticket. If this one holds 1 and another starts, ordering_ becomes 2 and this
  // run stops at its next test. A test follows each wait, because two runs moving rows in turn
  // would mix up their orders.
  const uint64_t mine = ++ordering_;
  // Gives the status checks a second to answer, and is also the pause between repeats while a row
  // is loading.
  co_await engine::WaitSeconds(1.f);
  if (mine != ordering_) co_return;
  // Rows can be destroyed while this routine waits, and a Ref to such a row tests false where a
  // bare pointer would dangle.
  std::vector<engine::Ref<FriendTemplate>> rows;
  for (FriendTemplate* row : FriendRows()) rows.emplace_back(row);
  for (const auto& row : rows) {
    if (row && row->status() == kLoadingStatus) {
      // The new run takes a higher ticket and collects the rows afresh, so rows added meanwhile
      // are included.
      StartRoutine(OrderFriendListCo());
      co_return;
    }
    co_await engine::NextFrame();
    if (mine != ordering_) co_return;
  }
  // The rows keep their parent; each pass moves its group's rows to the end, so after the four
  // passes they stand in group order.
  for (int group = 0; group < 4; ++group) {
    for (const auto& row : rows) {
      if (!row || row->object().destroyPending() || FriendStatusGroup(row->status()) != group) continue;
      row->transform().SetAsLastSibling();
      co_await engine::NextFrame();
      if (mine != ordering_) co_return;
    }
  }
  // The rows' heights still follow the old order until they are placed again.
  PlaceRows(qvFriendPanel);
  // Removes an earlier message, such as the one about a sent request, now that the list is
  // settled.
  if (alert) alert->SetText("");
  const std::vector<FriendTemplate*> ordered = FriendRows();
  if (!ordered.empty()) {
    // The selection moves to the new top row, whichever row was chosen before, and the buttons
    // follow that row's loaded status.
    friendSelected = ordered.front();
    FocusOn(&ordered.front()->object());
    OnFriendSelected();
  }
}

void FriendsController::OrderFriendList() { StartRoutine(OrderFriendListCo()); }

void FriendsController::RefreshFriendsList() { StartRoutine(SearchFriendsDatabase()); }

// ---- tabs ---------------------------------------------------------------------------------------

void FriendsController::ShowTab(const engine::Ref<engine::Object>& panel, const engine::Ref<engine::ui::Image>& button) {
  // All panels go off and all buttons black before one of each is turned on, so the result does
  // not depend on which tab was open.
  for (const auto* p : {&friendList_UI, &addFriend_UI, &friendRequests_UI})
    if (*p) (*p)->SetActive(false);
  for (const auto* b : {&friendList_Btn, &addFriend_Btn, &friendRequests_Btn})
    if (*b) (*b)->color = engine::Color::black();
  if (panel) panel->SetActive(true);
  if (button) button->color = engine::Color::white();
}

void FriendsController::ShowAddFriendUI() { ShowTab(addFriend_UI, addFriend_Btn); }

void FriendsController::ShowfriendRequestsUI() {
  ShowTab(friendRequests_UI, friendRequests_Btn);
  // Opening the tab reads the cloud again, so requests that came in since the last load appear.
  StartRoutine(FillRequestList());
}

void FriendsController::ShowFriendListUI() {
  ShowTab(friendList_UI, friendList_Btn);
  StartRoutine(FillQvFriendsList());
}

void FriendsController::ShowLoadingUI() {
  if (loading_UI) loading_UI->SetActive(true);
}
void FriendsController::HideLoadingUI() {
  if (loading_UI) loading_UI->SetActive(false);
}

// ---- selection ----------------------------------------------------------------------------------

void FriendsController::Select(FriendTemplate* row) {
  friendSelected = row;
  OnFriendSelected();
}

void FriendsController::OnFriendSelected() {
  if (!friendSelected) return;
  // Just one of the two buttons is shown. Offline, pending and loading friends keep the invite
  // button, and SendInvitation tells the player why they cannot be invited.
  const bool inMatch = friendSelected->status() == kInOnlineMatch;
  if (watchBattle_Btn) watchBattle_Btn->SetActive(inMatch);
  if (invite_Btn) invite_Btn->SetActive(!inMatch);
}

// ---- search and request -------------------------------------------------------------------------

void FriendsController::Say(const std::string& text, const engine::Color& color) {
  if (!alert) return;
  alert->SetText(text);
  alert->color = color;
}

void FriendsController::SearchFriend() {
  // Names are claimed formatted (no blanks, upper case), so the search is formatted the same way.
  const std::string name = FormatUsername(inputField ? inputField->text() : std::string());
  // Empty when the player has no name yet. The comparison with his own name is then skipped, and
  // CheckIfHaveFriend still recognizes him by his account id.
  const std::string own = SystemManager::i ? SystemManager::i->qvPlayer.username.value_or("") : std::string();
  if (name.empty()) {
    Say("Enter a valid username", engine::Color::red());
  } else if (!own.empty() && name == own) {
    Say("You can\xEF\xBF\xBDt add yourself as a friend", engine::Color::red());
  } else if (!IsUserName(name)) {
    // Text that cannot be a user name is answered without a read and never becomes part of the
    // "usernames/" path.
    Say("User not found", engine::Color::red());
  } else {
    StartRoutine(SearchFriendDatabase(name));
  }
}

// The name is taken by value because the routine goes on after its caller has returned, when a
// reference could dangle. The other routines here take their strings the same way.
engine::Routine FriendsController::SearchFriendDatabase(std::string friendUsername) {
  Say("Searching for " + friendUsername + "...", engine::Color::white());
  CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn()) co_return;
  const auto read = cloud->GetValue("usernames/" + friendUsername);
  co_await engine::WaitForTask(read);
  if (read->IsFaulted()) co_return;
  // A missing node becomes null and broken JSON a discarded value. Neither is a string, so both
  // end as "User not found", like a string that is not an account id.
  const Json owner = read->result().exists ? Json::parse(read->result().json, nullptr, false) : Json();
  if (!owner.is_string() || !IsAccountId(owner.get<std::string>())) {
    Say("User not found", engine::Color::red());
    co_return;
  }
  Say("User " + friendUsername + " found", engine::Color::green());
  StartRoutine(CheckIfHaveFriend(owner.get<std::string>()));
}

engine::Routine FriendsController::CheckIfHaveFriend(std::string friendID) {
  CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn() || !IsAccountId(friendID)) co_return;
  if (friendID == Me()) {
    Say("You can\xEF\xBF\xBDt add yourself as a friend", engine::Color::red());
    co_return;
  }
  const auto read = cloud->GetValue("qvFriends/" + Me() + "/friends/" + friendID);
  co_await engine::WaitForTask(read);
  if (read->IsFaulted()) co_return;
  // An entry of either kind, accepted or still waiting, stops the request before SaveFriend
  // starts.
  if (read->result().exists) {
    Say("You already sent a friend request to this user", engine::Color::red());
    co_return;
  }
  Say("Sending Friend request...", engine::Color::green());
  if (CloudController* controller = CloudController::i.get()) StartRoutine(controller->SaveFriend(friendID));
}

void FriendsController::FriendRequestSent() {
  Say("Request has been sent successfully", engine::Color::green());
  if (inputField) inputField->SetText("");
  // Opening the friends tab also rebuilds its rows from the cloud.
  ShowFriendListUI();
}

// ---- accept and delete --------------------------------------------------------------------------

void FriendsController::AcceptFriendRequest() {
  if (!friendReqSelected) return;
  if (CloudController* controller = CloudController::i.get())
    StartRoutine(controller->AcceptFriendRequest(friendReqSelected->friendID));
}

void FriendsController::QuestionDeleteFriend() {
  if (!friendSelected) return;
  const std::string name = friendSelected->friendName ? friendSelected->friendName->text : std::string();
  Notifications* n = Notifications::i.get();
  if (!n) return;
  // The popup may be answered after this screen is gone. The Ref then tests false and the answer
  // is dropped, where a captured this would dangle.
  engine::Ref<FriendsController> self(this);
  n->OpenQuestionPopup("Are you sure you want to delete " + name + "?", [self] {
    if (self) self->DeleteFriend();
  });
}

void FriendsController::DeleteFriend() {
  // Tested again, as the selection can have become null since the question was asked.
  if (!friendSelected) return;
  Popup("Deleting Friend...");
  if (CloudController* controller = CloudController::i.get())
    StartRoutine(controller->DeleteFriendCo(friendSelected->friendID));
}

void FriendsController::FriendDeleted() {
  Popup("Friend Deleted succesfully");
  ShowFriendListUI();
}

void FriendsController::FailToDeleteFriend() {
  Popup("Fail to delete friend");
  // The list is loaded again after a failure too, so it shows what the cloud holds and not what
  // was attempted.
  ShowFriendListUI();
}

// ---- watch --------------------------------------------------------------------------------------

void FriendsController::WatchBattle() {
  if (friendSelected) StartRoutine(GetOnlineCode(friendSelected->friendID));
}

engine::Routine FriendsController::GetOnlineCode(std::string friendID) {
  CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn() || !IsAccountId(friendID)) co_return;
  const auto read = cloud->GetValue("users/" + friendID + "/onlineCode");
  co_await engine::WaitForTask(read);
  // A failed read and a friend without a code share the number (1); the number (3) below stands
  // for a value that is there but is not a usable code.
  if (read->IsFaulted() || !read->result().exists) {
    Popup("Error - Match could not be found (1)");
    ShowFriendListUI();
    co_return;
  }
  const Json code = Json::parse(read->result().json, nullptr, false);
  // A code that is not "NNNN-region" is never handed on to the spectator room.
  if (!code.is_string() || !IsOnlineCode(code.get<std::string>())) {
    // An empty string is turned away without a warning, while a value of another type or a
    // malformed code is logged.
    if (!code.is_string() || !code.get<std::string>().empty())
      engine::Log::Warning("Watch: the friend's online code is malformed");
    Popup("Error - Match could not be found (3)");
    ShowFriendListUI();
    co_return;
  }
  // The code is stored before the fade starts, since the scene change itself carries only the
  // scene's index.
  if (OnlineManager* online = OnlineManager::i.get()) online->spectatorCode = code.get<std::string>();
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Spectator));
}

// ---- invite -------------------------------------------------------------------------------------

void FriendsController::SendInvitation() {
  if (!friendSelected) return;
  const std::string status = friendSelected->status();
  if (status == kOffline) {
    Say("You can't invite offline friends", engine::Color::red());
  } else if (status == kLoadingStatus) {
    Say("Please wait...", engine::Color::white());
  } else if (status == kPendingRequest) {
    Say("Your friend must to accept your friend request to battle", engine::Color::red());
  } else {
    // Statuses other than the three above go on to the check. The name is copied now, because the
    // row may be gone by the time the read ends.
    const std::string name = friendSelected->friendName ? friendSelected->friendName->text : std::string();
    StartRoutine(CheckIfFriendHasOtherInvitation(friendSelected->friendID, name));
  }
}

engine::Routine FriendsController::CheckIfFriendHasOtherInvitation(std::string friendID, std::string friendName) {
  Say("Sending invitation...", engine::Color::green());
  CloudClient* cloud = Cloud();
  if (!cloud || !SignedIn() || !IsAccountId(friendID)) co_return;
  const auto read = cloud->GetValue("qvFriends/" + friendID + "/invitation");
  co_await engine::WaitForTask(read);
  // A failed read or a missing node counts as no other invitation, and the attempt goes on.
  if (!read->IsFaulted() && read->result().exists) {
    const std::optional<QVInvitation> other = ParseInvitationRecord(read->result().json);
    const std::string me = Me();
    // Only an invitation that CheckLastInvitation accepts and that has this player on neither side
    // blocks the way. If Q is inviting P, a third player R is stopped here, but Q can try again,
    // and so can a player whom P himself has invited. A record that does not parse blocks nobody.
    if (other && CheckLastInvitation(other->invitationTime, NowTicks()) && other->hostID != me &&
        other->guestID != me) {
      Say("Your friend is being invited by another player", engine::Color::red());
      co_return;
    }
  }
  GoToFriendConnection(friendID, friendName);
}

void FriendsController::GoToFriendConnection(const std::string& friendID, const std::string& friendName) {
  CloudController* controller = CloudController::i.get();
  if (!controller || !SystemManager::i) return;
  QVInvitation invitation;
  invitation.hostID = controller->SignedInId();
  invitation.hostUsername = SystemManager::i->qvPlayer.username.value_or("");
  invitation.guestID = friendID;
  invitation.guestUsername = friendName;
  // The time is taken after the checks, just before the screen changes, so the wait for the read
  // does not age the invitation.
  invitation.invitationTime = NowTicks();
  // The invitation is left in the controller for the connection screen, with guestInvitation false
  // because this player is the host. It has to be in place before the fade, and OnFirstFrame
  // cleans it up when the player comes back.
  controller->currentInvitation = invitation;
  controller->guestInvitation = false;
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::FriendBattle));
}

void FriendsController::LoginScreen() {
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Account));
}

// Members are registered under these strings, so changing a string changes the name the member is
// found by, even when the member itself stays the same.
ENGINE_REFLECT(FriendsController) {
  Field("inputField", &FriendsController::inputField);
  Field("alert", &FriendsController::alert);
  Field("friendList_UI", &FriendsController::friendList_UI);
  Field("addFriend_UI", &FriendsController::addFriend_UI);
  Field("friendRequests_UI", &FriendsController::friendRequests_UI);
  Field("loading_UI", &FriendsController::loading_UI);
  Field("friendList_Btn", &FriendsController::friendList_Btn);
  Field("addFriend_Btn", &FriendsController::addFriend_Btn);
  Field("friendRequests_Btn", &FriendsController::friendRequests_Btn);
  Field("invite_Btn", &FriendsController::invite_Btn);
  Field("watchBattle_Btn", &FriendsController::watchBattle_Btn);
  Field("scroll", &FriendsController::scroll);
  Field("friendReqsPanel", &FriendsController::friendReqsPanel);
  Field("friendReqTemplate", &FriendsController::friendReqTemplate);
  Field("qvFriendPanel", &FriendsController::qvFriendPanel);
  Field("qvFriendTemplate", &FriendsController::qvFriendTemplate);
  Method("ShowAddFriendUI", &FriendsController::ShowAddFriendUI);
  Method("ShowfriendRequestsUI", &FriendsController::ShowfriendRequestsUI);
  Method("ShowFriendListUI", &FriendsController::ShowFriendListUI);
  Method("ShowLoadingUI", &FriendsController::ShowLoadingUI);
  Method("HideLoadingUI", &FriendsController::HideLoadingUI);
  Method("SearchFriend", &FriendsController::SearchFriend);
  Method("AcceptFriendRequest", &FriendsController::AcceptFriendRequest);
  Method("QuestionDeleteFriend", &FriendsController::QuestionDeleteFriend);
  Method("WatchBattle", &FriendsController::WatchBattle);
  Method("SendInvitation", &FriendsController::SendInvitation);
  Method("RefreshFriendsList", &FriendsController::RefreshFriendsList);
  Method("OrderFriendList", &FriendsController::OrderFriendList);
  Method("LoginScreen", &FriendsController::LoginScreen);
}

}  // namespace vantor
