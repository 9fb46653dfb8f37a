// Friends against the embedded cloud service: requests (both entries at once, the formatted
// search, the search's refusals), acceptance, removal, each row's status, the regrouping of the
// friends screen, watching a friend's match, and the online panel's friend checks.
#include "frontend/Friends/FriendsController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/BootFixture.h"
#include "core/Notifications.h"
#include "core/SystemManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "frontend/FriendCloudRecord.h"
#include "frontend/Friends/FriendReqTemplate.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/PlayerCloudRecord.h"
#include "online/OnlineManager.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// B's credentials. A uses the defaults of CloudFixture, as SignInA and SignInB show.
constexpr const char* kRen = "ren@example.test";
constexpr const char* kRenPassword = "ren's long secret";

TEST(FriendCloudRecord, AListKeepsOnlyEntriesKeyedByTheirFriend) {
  const std::string a(28, 'a'), b(28, 'b'), c(28, 'c');
  // Two good entries come first and three bad ones follow: one filed under a key other than its
  // friend's id, one whose id is too short, and one whose flag is text. A bad entry is skipped and
  // counted, and does not spoil the list.
  const std::string json = "{\"" + b + "\":" + FriendRecordJson({"REN", b, true}) +  //
                           ",\"" + a + "\":" + FriendRecordJson({"KIRAZZ99", a, false}) +
                           ",\"" + c + "\":" + FriendRecordJson({"CAT", b, true}) +  // key is not its friend
                           ",\"short\":" + FriendRecordJson({"X", "short", true}) +  // not an account id
                           ",\"" + std::string(28, 'd') + "\":{\"accepted\":\"yes\"}}";
  const auto list = ParseFriendList(json);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->entries.size(), 2u);
  EXPECT_EQ(list->entries[0], (QVFriend{"REN", b, true}));  // in the text's order, not sorted
  EXPECT_EQ(list->entries[1], (QVFriend{"KIRAZZ99", a, false}));
  EXPECT_EQ(list->skipped, 3u);
  // A text that is not an object is refused outright, which callers can tell from an empty list.
  EXPECT_FALSE(ParseFriendList("[]"));
  EXPECT_FALSE(ParseFriendRecord(R"({"username":3})"));
  EXPECT_EQ(FriendRecordJson({"REN", b, false}), R"({"username":"REN","friendID":")" + b + R"(","accepted":false})");
}

// A lower group stands higher on the screen. Modes such as "Lobby" and "FriendsMenu" share group
// 0, ahead of friends who are busy in an online match.
TEST(FriendStatusGroup, OrdersAnywhereThenOnlineThenPendingThenOffline) {
  EXPECT_EQ(FriendStatusGroup("Lobby"), 0);
  EXPECT_EQ(FriendStatusGroup("FriendsMenu"), 0);
  EXPECT_EQ(FriendStatusGroup("Online"), 1);
  EXPECT_EQ(FriendStatusGroup("Pending request"), 2);
  EXPECT_EQ(FriendStatusGroup("Offline"), 3);
}

class FriendsTest : public BootFixture {
 protected:
  // The records are in place before the boot. No friendships are made here, so each test writes
  // the entries it needs.
  void SetUp() override {
    BootFixture::SetUp();
    a = cloud.CreateVerifiedAccount();
    b = cloud.CreateVerifiedAccount(kRen, kRenPassword);
    Record(a, "KIRAZZ99");
    Record(b, "REN");
    Boot();
    runtime.Step(kFrame);
  }

  // The account's cloud record and name claim, as an operator writes them.
  void Record(const std::string& uid, const std::string& name) {
    // The session stamp keeps its default, so the account counts as offline until Presence or
    // Stamp gives it a recent one.
    QVPlayer p;
    p.userID = uid;
    p.username = name;
    p.playingMode = "StartMenu";
    ASSERT_EQ(cloud.Console({"set", "usernames/" + name, '"' + uid + '"'}), 0);
    ASSERT_EQ(cloud.Console({"set", "users/" + uid, PlayerRecordJson(p)}), 0);
  }
  void Set(const std::string& path, const std::string& json) { ASSERT_EQ(cloud.Console({"set", path, json}), 0); }
  // The friend `uid` as online `secondsAgo` ago, in `mode`.
  void Presence(const std::string& uid, int secondsAgo, const std::string& mode) {
    // Stamp and mode are separate writes. Stamp alone refreshes a player without touching the mode
    // the game has published for him.
    Stamp(uid, secondsAgo);
    Set("users/" + uid + "/playingMode", '"' + mode + '"');
  }
  void Stamp(const std::string& uid, int secondsAgo) {
    Set("users/" + uid + "/lastSessionDate", std::to_string(NowTicks() - secondsAgo * (kTicksPerMinute / 60)));
  }
  // Writes one side only. `accepted` is the owner's own consent, so whether A sees B as pending
  // depends on B's entry about A, not on A's about B.
  void Befriend(const std::string& owner, const std::string& other, const std::string& otherName, bool accepted) {
    Set("qvFriends/" + owner + "/friends/" + other, FriendRecordJson({otherName, other, accepted}));
  }

  // Steps frames with the cloud answering in real time until `done` holds (10 s at most).
  bool Answered(const std::function<bool()>& done) {
    return cloud.Until(done, [&] { runtime.Step(kFrame); });
  }
  void SignInAs(const std::string& email, const std::string& password) {
    // Signing out first lets a test change accounts within one run of the game. The update
    // routines are not started here; a test that needs the heartbeat starts them itself.
    cloud.client().SignOut();
    ASSERT_TRUE(cloud.SignIn([&] { runtime.Step(kFrame); }, email, password));
    const engine::RoutineHandle load = CloudController::i->StartRoutine(CloudController::i->LoadUserData());
    ASSERT_TRUE(Answered([&] { return !load.running(); }));
    ASSERT_TRUE(CloudController::i->RecordReady());
  }
  void SignInA() { SignInAs(CloudFixture::kEmail, CloudFixture::kPassword); }
  void SignInB() { SignInAs(kRen, kRenPassword); }

  void OpenFriends() {
    ASSERT_TRUE(scenes().LoadScene(8));
    runtime.Step(kFrame);
    ASSERT_TRUE(FriendsController::i);
    // The screen picks its tab only after the list has been read, so it is ready when the loading
    // sign is gone and one of the tabs is visible.
    ASSERT_TRUE(Answered([&] { return !At("Friends/Loading")->activeSelf() && TabShown(); }));
  }
  bool TabShown() {
    return At("Friends/FriendList")->activeSelf() || At("Friends/Requests")->activeSelf() ||
           At("Friends/AddFriend")->activeSelf();
  }
  std::string Alert() { return TextAt("Friends/Alert"); }
  void Search(const std::string& text) {
    // The tab is clicked only when it is not showing already, so searches can follow one another.
    if (!At("Friends/AddFriend")->activeSelf()) Click("Friends/AddTab");
    At("Friends/AddFriend/Username")->GetComponent<engine::ui::InputField>()->SetTextFromUser(text);
    Click("Friends/AddFriend/SearchButton");
  }
  std::vector<FriendTemplate*> Rows() { return FriendsController::i->FriendRows(); }
  // The friend rows once every one of them has its status.
  bool RowsSettled(size_t count) {
    return Answered([&] {
      const auto rows = Rows();
      // The rows are made after the list arrives, so the count is checked before their statuses.
      if (rows.size() != count) return false;
      for (FriendTemplate* r : rows)
        if (r->status() == kLoadingStatus) return false;
      return true;
    });
  }
  std::string Popup() {
    Notifications* n = Notifications::i.get();
    // A missing popup gives a text that no expected message equals, so a comparison fails instead
    // of reading through null.
    return n && n->popupText ? n->popupText->text : "<none>";
  }
  // The owner's entry about the other, as the operator reads it (none when absent).
  std::optional<QVFriend> Entry(const std::string& owner, const std::string& other) {
    return ParseFriendRecord(cloud.Get("qvFriends/" + owner + "/friends/" + other));
  }

  CloudFixture cloud;
  std::string a, b;
};

TEST_F(FriendsTest, ARequestIsPendingUntilAcceptedAndThenShowsPresenceOnBothSides) {
  SignInA();
  OpenFriends();
  EXPECT_TRUE(At("Friends/AddFriend")->activeSelf());  // no entries yet
  Search(" ren ");  // names are claimed formatted, so the search is too
  ASSERT_TRUE(Answered([&] { return Alert() == "Request has been sent successfully"; })) << Alert();
  // The sender's entry is accepted from the start and the receiver's is not. The row reads as
  // pending because B's entry about A is still false.
  EXPECT_EQ(Entry(a, b), (QVFriend{"REN", b, true}));
  EXPECT_EQ(Entry(b, a), (QVFriend{"KIRAZZ99", a, false}));
  EXPECT_TRUE(At("Friends/FriendList")->activeSelf());
  ASSERT_TRUE(RowsSettled(1));
  EXPECT_EQ(Rows()[0]->status(), kPendingRequest);

  // The same game now plays the receiver, so both sides of the request are seen in one test.
  SignInB();
  OpenFriends();
  ASSERT_TRUE(At("Friends/Requests")->activeSelf());  // a received request opens its tab
  ASSERT_TRUE(Answered([&] { return FriendsController::i->RequestRows().size() == 1; }));
  EXPECT_EQ(TextAt("Friends/Requests/List/FriendRequestRow(Clone)/Name"), "KIRAZZ99");
  // Set before the acceptance, as the new row asks for its status at once and would find A
  // offline.
  Presence(a, 20, "Lobby");
  Click("Friends/Requests/AcceptButton");
  ASSERT_TRUE(Answered([&] { return At("Friends/FriendList")->activeSelf(); }));
  // Accepting changes B's flag; A's entry was accepted already.
  EXPECT_EQ(Entry(b, a), (QVFriend{"KIRAZZ99", a, true}));
  ASSERT_TRUE(RowsSettled(1));
  EXPECT_EQ(Rows()[0]->status(), "Lobby");

  // Only the stamp is refreshed, so that the mode B published remains to be read.
  Stamp(b, 5);
  SignInA();
  OpenFriends();
  ASSERT_TRUE(At("Friends/FriendList")->activeSelf());
  ASSERT_TRUE(RowsSettled(1));
  EXPECT_EQ(Rows()[0]->status(), "FriendsMenu");  // B's mode, published when B opened the screen
}

TEST_F(FriendsTest, TheSearchRefusesEmptyOwnUnknownAndKnownNames) {
  // Only A's side exists. That is enough for the search to refuse, and it leaves B's side free to
  // show at the end that nothing was sent.
  Befriend(a, b, "REN", true);
  SignInA();
  OpenFriends();
  // Names are formatted before they are looked up: "kira zz99" loses its space and becomes
  // KIRAZZ99, the player's own name, while blanks become empty. Names with characters such as "/"
  // or "#" get the same answer as an unknown one. The own-name alert is compared byte by byte,
  // including the three bytes of its replacement character.
  const struct {
    const char* typed;
    const char* alert;
  } cases[] = {
      {"", "Enter a valid username"},
      {"   ", "Enter a valid username"},
      {"kira zz99", "You can\xEF\xBF\xBDt add yourself as a friend"},
      {"nobody", "User not found"},
      {"a/b", "User not found"},
      {"#$[]", "User not found"},
      {"REN", "You already sent a friend request to this user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Search(c.typed);
    EXPECT_TRUE(Answered([&] { return Alert() == c.alert; })) << Alert();
  }
  EXPECT_FALSE(Entry(b, a));  // nothing was sent
}

TEST_F(FriendsTest, ARequestToAPlayerWithoutANameWritesNothing) {
  // The value is the JSON text of an empty string, so the account exists but has no name to put
  // into an entry.
  Set("users/" + b + "/username", "\"\"");
  SignInA();
  // Called directly, since a player without a name could not be found through the search.
  const engine::RoutineHandle save = CloudController::i->StartRoutine(CloudController::i->SaveFriend(b));
  ASSERT_TRUE(Answered([&] { return !save.running(); }));
  runtime.Step(kFrame);
  EXPECT_FALSE(Entry(a, b));
  EXPECT_FALSE(Entry(b, a));
}

TEST_F(FriendsTest, ARequestFromAPlayerWithoutANameLeavesNothingBehind) {
  Set("users/" + a + "/username", "\"\"");
  SignInA();
  const engine::RoutineHandle save = CloudController::i->StartRoutine(CloudController::i->SaveFriend(b));
  ASSERT_TRUE(Answered([&] { return !save.running(); }));
  // Time for the removal of the sender's entry to reach the service after the refusal.
  StepFor(0.5);
  EXPECT_FALSE(Entry(a, b));  // the sender's own entry went with the refused request
  EXPECT_FALSE(Entry(b, a));
}

TEST_F(FriendsTest, EachRowShowsPendingOfflineOrTheFriendsMode) {
  // A's entry is the same for all cases; what varies is B's consent, the age of B's stamp and B's
  // mode.
  Befriend(a, b, "REN", true);
  SignInA();
  // The checks have an order. Missing consent gives "Pending request" even with a stamp 5 s old,
  // and a stamp 90 s old gives "Offline" even though the mode still says "Lobby". The mode is
  // shown only after both.
  const struct {
    const char* name;
    bool theyAccepted;
    int secondsAgo;
    const char* mode;
    const char* status;
  } cases[] = {
      {"not yet accepted", false, 5, "Lobby", "Pending request"},
      {"heartbeat stopped 90 s ago", true, 90, "Lobby", "Offline"},
      {"20 s old, in the lobby", true, 20, "Lobby", "Lobby"},
      {"in an online match", true, 5, "Online", "Online"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Befriend(b, a, "KIRAZZ99", c.theyAccepted);
    Presence(b, c.secondsAgo, c.mode);
    engine::Object* row = runtime.CreateObject("Row");
    auto* text = row->AddComponent<engine::ui::Text>();
    auto* friendRow = row->AddComponent<FriendTemplate>();
    // The text and the id are set before the first step, because that frame already uses them.
    friendRow->friendStatus = text;
    friendRow->friendID = b;
    runtime.Step(kFrame);  // the row's first frame asks for its status
    EXPECT_TRUE(Answered([&] { return friendRow->status() == c.status; })) << friendRow->status();
    runtime.Destroy(row);
  }
}

TEST_F(FriendsTest, APausedPlayerStaysOnlineForFriends) {
  Befriend(a, b, "REN", true);
  Befriend(b, a, "KIRAZZ99", true);
  SignInA();
  CloudController::i->StartUpdateCorroutines();
  const auto stamp = [&] { return cloud.Get("users/" + a + "/lastSessionDate"); };
  // "0" is the stamp of an account that has not been seen; anything else is the first heartbeat.
  ASSERT_TRUE(Answered([&] { return stamp() != "0"; }));
  const std::string before = stamp();
  runtime.SetTimeScale(0.f);  // a paused battle
  // One second more than the interval. With the time scale at 0 a wait in game time would never
  // end, and friends would see the player go offline during a pause.
  StepFor(CloudController::kHeartbeatSeconds + 1);
  EXPECT_TRUE(Answered([&] { return stamp() != before; })) << "the heartbeat waits in real seconds";
  runtime.SetTimeScale(1.f);
}

TEST_F(FriendsTest, AnAnswerForARemovedRowIsDropped) {
  Befriend(a, b, "REN", true);
  Befriend(b, a, "KIRAZZ99", false);
  SignInA();
  engine::Object* row = runtime.CreateObject("Row");
  auto* friendRow = row->AddComponent<FriendTemplate>();
  friendRow->friendID = b;
  // A reference that can tell when its row has been destroyed, unlike a plain pointer.
  engine::Ref<FriendTemplate> held(friendRow);
  const engine::RoutineHandle check = CloudController::i->StartRoutine(CloudController::i->CheckStatus(b, held));
  // Destroyed while the answer is still on its way. The routine must notice this and end without
  // setting a status.
  runtime.Destroy(row);
  EXPECT_TRUE(Answered([&] { return !check.running(); }));
}

TEST_F(FriendsTest, DeletingRemovesBothEntriesAndTheyCanBecomeFriendsAgain) {
  Befriend(a, b, "REN", true);
  Befriend(b, a, "KIRAZZ99", true);
  SignInA();
  OpenFriends();
  ASSERT_TRUE(RowsSettled(1));
  Click("Friends/FriendList/DeleteButton");
  EXPECT_EQ(Popup(), "Are you sure you want to delete REN?");
  // The click only asks; nothing is removed before the question is confirmed.
  Notifications::i->Yes();
  ASSERT_TRUE(Answered([&] { return Popup() == "Friend Deleted succesfully"; })) << Popup();
  EXPECT_FALSE(Entry(a, b));
  EXPECT_FALSE(Entry(b, a));
  ASSERT_TRUE(Answered([&] { return Rows().empty(); }));

  // An entry left on the sender's side would make this search answer that a request was already
  // sent.
  Search("REN");
  ASSERT_TRUE(Answered([&] { return Alert() == "Request has been sent successfully"; })) << Alert();
  EXPECT_EQ(Entry(b, a), (QVFriend{"KIRAZZ99", a, false}));
}

TEST_F(FriendsTest, TheRowsRegroupByStatusAndANewRegroupingEndsTheOlder) {
  OpenFriends();  // signed out: no status check answers, the statuses are set by hand
  engine::ui::ScrollList* list = At("Friends/FriendList/List")->GetComponent<engine::ui::ScrollList>();
  // Two statuses share group 0 and two share group 3, so the order inside a group is tested as
  // well.
  const char* statuses[] = {"Offline", "Online", "Pending request", "Lobby", "Offline", "StartMenu"};
  std::vector<FriendTemplate*> rows;
  for (size_t n = 0; n < std::size(statuses); ++n)
    rows.push_back(list->AddRow(FriendsController::i->qvFriendTemplate)->GetComponent<FriendTemplate>());
  // A row asks for its status in its first frame, so that frame runs before the statuses are set
  // by hand.
  runtime.Step(kFrame);
  for (size_t n = 0; n < rows.size(); ++n) rows[n]->SetStatus(statuses[n]);
  FriendsController::i->OrderFriendList();
  // Long enough to be in the middle of a regrouping, which is spread over time.
  StepFor(1.05);
  FriendsController::i->OrderFriendList();  // a rebuild's regrouping while one is under way
  // This is the second "Offline" row. The regrouping under way must pass over it, so five rows
  // remain.
  runtime.Destroy(&rows[4]->object());      // and a row removed meanwhile
  StepFor(2.0);
  std::vector<std::string> order;
  for (FriendTemplate* row : Rows()) order.push_back(row->status());
  // "Lobby" stays ahead of "StartMenu", as they were added: rows of one group keep their order. A
  // row moved by both regroupings would appear out of place or twice.
  EXPECT_EQ(order, (std::vector<std::string>{"Lobby", "StartMenu", "Online", "Pending request", "Offline"}));
  EXPECT_EQ(FriendsController::i->friendSelected.get(), Rows().front());
}

TEST_F(FriendsTest, SignedOutTheScreenStaysEmptyAndLeadsToTheAccountScene) {
  OpenFriends();
  EXPECT_TRUE(At("Friends/AddFriend")->activeSelf());
  Search("REN");
  // Time for an answer to replace the text, if there were one.
  StepFor(0.5);
  EXPECT_EQ(Alert(), "Searching for REN...");  // no call is made without an account
  Click("Friends/Account");
  EXPECT_TRUE(StepUntil([&] { return activeScene() == 7; }, 5.0));
}

TEST_F(FriendsTest, WatchingNeedsAWellFormedOnlineCode) {
  Befriend(a, b, "REN", true);
  Befriend(b, a, "KIRAZZ99", true);
  // "Online" is the mode of a player in an online match, and the button is offered for such a
  // friend.
  Presence(b, 5, "Online");
  SignInA();
  OpenFriends();
  // Once the rows are regrouped the first is selected: the friend is in a match, so watch shows.
  ASSERT_TRUE(Answered([&] { return At("Friends/FriendList/WatchButton")->activeSelf(); }));
  const struct {
    const char* code;  // nullptr: no node
    const char* popup;
  } cases[] = {{nullptr, "Error - Match could not be found (1)"},
               {"\"\"", "Error - Match could not be found (3)"},
               {"\"1234\"", "Error - Match could not be found (3)"}};
  // The order counts: the case without a node has to run before the others write one. The number
  // in the message differs between a missing code and an unusable one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popup);
    if (c.code) Set("users/" + b + "/onlineCode", c.code);
    Click("Friends/FriendList/WatchButton");
    EXPECT_TRUE(Answered([&] { return Popup() == c.popup; })) << Popup();
    // Closed each time so that the next case waits for a popup of its own.
    Notifications::i->ClosePopup();
    ASSERT_TRUE(Answered([&] { return At("Friends/FriendList/WatchButton")->activeSelf(); }));
  }
  Set("users/" + b + "/onlineCode", "\"4821-eu\"");
  Click("Friends/FriendList/WatchButton");
  // A well-formed code is handed to the online manager, which outlives the friends screen.
  ASSERT_TRUE(Answered([&] { return OnlineManager::i->spectatorCode == "4821-eu"; }));
}

TEST_F(FriendsTest, TheOnlinePanelsChecksSendAcceptOrRefuse) {
  ASSERT_TRUE(scenes().LoadScene(1));  // a menu with the popup, away from the friends scene
  SignInA();
  OnlineManager& online = *OnlineManager::i;
  // Runs the routine on the online singleton, then steps until `then` holds.
  const auto run = [&](engine::Routine routine, const std::function<bool()>& then = [] { return true; }) {
    const engine::RoutineHandle h = online.StartRoutine(std::move(routine));
    return Answered([&] { return !h.running() && then(); });
  };
  EXPECT_TRUE(run(online.CheckIfAlreadyFriends(b)));
  EXPECT_FALSE(online.alreadyFriends);
  // No entry: a request goes out, and outside the friends scene a popup says so.
  EXPECT_TRUE(run(online.CheckIfHaveFriend(b), [&] { return Popup() == "Request has been sent successfully"; }))
      << Popup();
  EXPECT_EQ(Entry(b, a), (QVFriend{"KIRAZZ99", a, false}));
  // A's own entry is accepted as soon as the request is sent, so the flag is set although B has
  // not answered.
  EXPECT_TRUE(run(online.CheckIfAlreadyFriends(b)));
  EXPECT_TRUE(online.alreadyFriends);
  EXPECT_TRUE(run(online.CheckIfHaveFriend(b), [&] {
    return Popup() == "This player is already your friend, or the request cannot be made";
  })) << Popup();

  SignInB();
  // Set beforehand, so that the check can be seen to leave the flag alone: B holds an entry about
  // A, but has not accepted it.
  online.alreadyFriends = true;
  EXPECT_TRUE(run(online.CheckIfAlreadyFriends(a)));  // a request not yet accepted keeps the flag
  EXPECT_TRUE(online.alreadyFriends);
  // The request A sent is accepted.
  EXPECT_TRUE(run(online.CheckIfHaveFriend(a), [&] { return Entry(b, a) == QVFriend{"KIRAZZ99", a, true}; }));

  EXPECT_TRUE(run(online.SetOnlineCode("4821-eu")));
  EXPECT_EQ(cloud.Get("users/" + b + "/onlineCode"), "\"4821-eu\"");
  // A malformed code is not written, and the earlier one stays in place.
  EXPECT_TRUE(run(online.SetOnlineCode("48-../x")));
  EXPECT_EQ(cloud.Get("users/" + b + "/onlineCode"), "\"4821-eu\"");
}

}  // namespace
}  // namespace vantor::testing
