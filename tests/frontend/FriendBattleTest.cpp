// Friend battles against the embedded cloud service and the in-process multiplayer server: the
// invitation record and its freshness, the countdown, the invitation listener's reactions, the
// friends screen's invite path, both phones' sides of the connection screen (sending, declining,
// accepting, the host giving up) and the room the two friends meet in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/FriendBattle/CounterUI.h"
#include "frontend/FriendBattle/FriendInvitationPopup.h"
#include "frontend/FriendBattle/FriendsConnection.h"
#include "frontend/FriendCloudRecord.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/Friends/FriendsController.h"
#include "frontend/InvitationCloudRecord.h"
#include "frontend/PlayerCloudRecord.h"
#include "online/OnlineFixture.h"
#include "online/OnlineManager.h"
#include "online/RoomManager.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// The friend's accounts. The player `a` is created with the fixture's default credentials instead,
// so tests that sign in as A use CloudFixture::kEmail and kPassword.
constexpr const char* kRen = "ren@example.test";
constexpr const char* kRenPassword = "ren's long secret";
constexpr const char* kCat = "cat@example.test";
constexpr const char* kCatPassword = "cat's long secret";
// Stamps are kept in ticks. This lets ages be written in seconds and multiplied out before they
// are subtracted from the current time.
constexpr int64_t kSecond = kTicksPerMinute / 60;

// Builds a sound record with no answer and no code yet. A positive `secondsAgo` dates it back and
// a negative one puts it ahead of the clock. The two usernames are fixed whatever ids are passed,
// so an invitation from C also carries "KIRAZZ99"; tests tell hosts apart by id, not by name.
QVInvitation Invitation(const std::string& type, const std::string& host, const std::string& guest,
                        int64_t secondsAgo = 0) {
  QVInvitation r;
  r.invitationTime = NowTicks() - secondsAgo * kSecond;
  r.receiverType = type;
  r.hostID = host;
  r.guestID = guest;
  r.hostUsername = "KIRAZZ99";
  r.guestUsername = "REN";
  return r;
}

// ---- the record ---------------------------------------------------------------------------------

TEST(InvitationCloudRecord, WritesItsMembersInOrderAndReadsThemBack) {
  // Ids of 28 characters count as account ids for the parser; shorter or odd ones are refused, as
  // the next test shows.
  QVInvitation r = Invitation("guest", std::string(28, 'a'), std::string(28, 'b'));
  // A fixed stamp replaces the clock's value, since the whole text is compared below.
  r.invitationTime = 638700000000000000;
  r.guestReady = true;
  r.onlineCode = "4821-eu";
  const std::string json = InvitationRecordJson(r);
  // The comparison is exact, so it pins the order of the members, the absence of spaces and the
  // presence of members that still hold their defaults, such as `inBattle` and `stageSelected`.
  EXPECT_EQ(json, R"({"invitationTime":638700000000000000,"receiverType":"guest","hostID":")" + r.hostID +
                      R"(","guestID":")" + r.guestID +
                      R"(","hostUsername":"KIRAZZ99","guestUsername":"REN","hostReady":false,"guestReady":true,)"
                      R"("onlineCode":"4821-eu","decline":false,"inBattle":false,"stageSelected":0})");
  EXPECT_EQ(ParseInvitationRecord(json), r);
}

TEST(InvitationCloudRecord, RefusesWhatIsNotASoundInvitation) {
  const std::string a(28, 'a'), b(28, 'b');
  const QVInvitation sound = Invitation("host", a, b);
  // Returns the sound record's text with one member's value swapped, so each case fails for that
  // member alone. `value` is JSON text and brings its own quotes.
  const auto with = [&](const std::string& key, const std::string& value) {
    std::string json = InvitationRecordJson(sound);
    // Skips the key, its two quotes and the colon: for `decline` that is 7 + 3 = 10 characters,
    // which leaves `at` on the first character of the value.
    const size_t at = json.find("\"" + key + "\":") + key.size() + 3;
    // For a string value the search for the end starts at its closing quote, so a comma or brace
    // inside the string does not cut it short. With the empty `onlineCode`, `at` is the first
    // quote, the second is found next, and the comma after it ends the value.
    const size_t end = json.find_first_of(",}", json[at] == '"' ? json.find('"', at + 1) : at);
    return json.replace(at, end - at, value);
  };
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"an admin copy", with("receiverType", "\"admin\"")},
      {"no receiver type", R"({"hostID":")" + a + R"(","guestID":")" + b + "\"}"},
      {"a host id that is no account id", with("hostID", "\"../x\"")},
      {"host and guest the same", with("guestID", '"' + a + '"')},
      {"a code without a hyphen", with("onlineCode", "\"4821eu\"")},
      {"a code with a path", with("onlineCode", "\"4821-../eu\"")},
      {"a 1 KB code", with("onlineCode", '"' + std::string(1024, '1') + '"')},
      {"a stamp that is text", with("invitationTime", "\"now\"")},
      {"a flag that is text", with("decline", "\"yes\"")},
      {"a stage beyond 32 bits", with("stageSelected", "99999999999")},
      {"not an object", "[1,2]"},
      {"not JSON", "{"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseInvitationRecord(c.json)) << c.what << ": " << c.json;
  // The counterpart to the refused codes: an underscore and a second hyphen after the first are
  // accepted, so a region name may contain them.
  EXPECT_TRUE(ParseInvitationRecord(with("onlineCode", "\"4821-us_east-2\"")));
}

// Both limits are exclusive: a stamp exactly 120 s old is stale, and so is one exactly 60 s ahead.
// The allowance ahead covers two devices whose clocks differ a little.
TEST(InvitationCloudRecord, IsFreshFromOneMinuteAheadToTwoMinutesOld) {
  const int64_t now = 638700000000000000;
  const struct {
    int64_t secondsAgo;
    bool fresh;
  } cases[] = {{0, true},   {119, true},  {120, false}, {180, false},  {-30, true},
               {-59, true}, {-60, false}, {-61, false}, {-3600, false}};
  // A negative `secondsAgo` moves the stamp past `now`: -30 gives now + 30 s, which is still
  // fresh.
  for (const auto& c : cases)
    EXPECT_EQ(CheckLastInvitation(now - c.secondsAgo * kSecond, now), c.fresh) << c.secondsAgo << " s ago";
  // Stamps far outside the range must be refused too. `now` minus the smallest 64-bit value does
  // not fit in 64 bits, so an age taken by plain subtraction would overflow before it could be
  // compared.
  EXPECT_FALSE(CheckLastInvitation(-1, now));
  EXPECT_FALSE(CheckLastInvitation(std::numeric_limits<int64_t>::min(), now));
  EXPECT_FALSE(CheckLastInvitation(std::numeric_limits<int64_t>::max(), now));
}

// ---- the countdown ------------------------------------------------------------------------------

TEST(CounterUI, CountsWholeSecondsDownThenSaysTimeOnce) {
  // Declared first and therefore destroyed last, after `raised` and the listener's captures are
  // gone; that is why the objects are destroyed by hand at the end of the test.
  engine::Runtime runtime;
  engine::Object* o = runtime.CreateObject("Counter");
  auto* counter = o->AddComponent<CounterUI>();
  counter->timeText = runtime.CreateObject("Time", &o->transform())->AddComponent<engine::ui::Text>();
  counter->radialImage = runtime.CreateObject("Ring", &o->transform())->AddComponent<engine::ui::Image>();
  // Short enough to step through by hand, and set before the first frame so that the countdown
  // starts from it.
  counter->duration = 3.f;
  int raised = 0;
  counter->onCounterDone.AddListener([&] { ++raised; });
  const auto frames = [&](int count) {
    for (int k = 0; k < count; ++k) runtime.Step(1.f / 60.f);
  };
  // 15 frames are 0.25 s, which leaves 2.75 s. The text shows the whole seconds left, so it reads
  // "2", and the ring stands at 1 - 0.25 / 3, about 0.917. The tolerance of 0.02 allows for
  // roughly three frames, each worth 1/180 of the ring.
  frames(15);
  EXPECT_EQ(counter->timeText->text, "2");  // the text starts one below the duration
  EXPECT_NEAR(counter->radialImage->fillAmount(), 1.f - 0.25f / 3.f, 0.02f);
  // 75 frames in all are 1.25 s, which leaves 1.75 s and so "1".
  frames(60);
  EXPECT_EQ(counter->timeText->text, "1");
  frames(50);  // 2.08 s: under one second left
  EXPECT_EQ(counter->timeText->text, "Time!");
  EXPECT_EQ(raised, 1);
  EXPECT_GT(counter->radialImage->fillAmount(), 0.f);  // the ring empties a second later
  // 4.08 s in all, well past the duration. The event must not be raised again on the frames after
  // the end.
  frames(120);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(counter->radialImage->fillAmount(), 0.f);
  runtime.DestroyAllImmediately();
}

// ---- two friends: the game plays one of them, a second cloud client (and a bare multiplayer
// client) the other ----------------------------------------------------------------------------

class FriendBattleTest : public OnlineFixture {
 protected:
  // The accounts, records and friendships exist before the game boots, so its first reads find
  // them. B is a friend of both A and C, while A has B alone; A's friends screen therefore has a
  // single row, and C can act as the third player who also invites B.
  void SetUp() override {
    OnlineFixture::SetUp();
    a = cloud.CreateVerifiedAccount();
    b = cloud.CreateVerifiedAccount(kRen, kRenPassword);
    c = cloud.CreateVerifiedAccount(kCat, kCatPassword);
    Record(a, "KIRAZZ99");
    Record(b, "REN");
    Record(c, "CAT");
    // A friendship is two entries, one under each owner, and each carries the name of the other
    // player. Both are written as accepted, otherwise the row would read as pending and could not
    // be invited.
    Befriend(a, b, "REN");
    Befriend(b, a, "KIRAZZ99");
    Befriend(b, c, "CAT");
    Befriend(c, b, "REN");
    // A client of its own lets the friend stay signed in to a second account while the game is
    // signed in to the first.
    friendCloud = cloud.NewClient(std::string(32, 'f'));
    BootToStartMenu();
    Frames(1);
  }
  // The game is torn down while the friend's client still exists, and the client goes before the
  // members do, so the service inside `cloud` outlives both.
  void TearDown() override {
    OnlineFixture::TearDown();
    friendCloud.reset();
  }

  // Writes the name claim, which leads from a name to an account id, and the player's record.
  void Record(const std::string& uid, const std::string& name) {
    QVPlayer p;
    p.userID = uid;
    p.username = name;
    p.playingMode = "FriendsMenu";
    // A current stamp makes the account look online. With an old one the friend's row would turn
    // to offline and the invite button would refuse it.
    p.lastSessionDate = NowTicks();
    Set("usernames/" + name, '"' + uid + '"');
    Set("users/" + uid, PlayerRecordJson(p));
  }
  // Writes as the operator, outside the access rules that bind the two clients. `json` is JSON
  // text, so a string value needs its own quotes. A failed assertion returns from this helper
  // only, not from the test that called it.
  void Set(const std::string& path, const std::string& json) { ASSERT_EQ(cloud.Console({"set", path, json}), 0); }
  void Befriend(const std::string& owner, const std::string& other, const std::string& name) {
    Set("qvFriends/" + owner + "/friends/" + other, FriendRecordJson({name, other, true}));
  }
  // The raw text of an account's invitation node, which is "null" when there is none.
  std::string Node(const std::string& uid) { return cloud.Get("qvFriends/" + uid + "/invitation"); }
  // Empty both for an absent node and for one that does not parse. Tests that must tell these
  // apart compare Node() with "null".
  std::optional<QVInvitation> Parsed(const std::string& uid) { return ParseInvitationRecord(Node(uid)); }

  // One frame of both phones.
  void Step() {
    Frames(1);
    friendCloud->Pump();
  }
  // Steps both phones until `done` holds, and returns false if it does not in time. Most checks go
  // through here because an answer of the service takes an unknown number of frames.
  bool Answered(const std::function<bool()>& done) {
    return cloud.Until(done, [&] { Step(); });
  }
  // Steps `seconds` of game time, the cloud answering meanwhile.
  void GameSeconds(double seconds) {
    // The half frame of slack keeps rounding in the summed frame times from adding one frame too
    // many. The short sleep gives the service real time to answer, as frames are stepped here
    // without waiting for the clock.
    const double end = now() + seconds;
    while (now() < end - kFrame * 0.5) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // The game signs in as the player (the presence and the invitation listener start).
  void SignInGame(const std::string& email, const std::string& password) {
    // The order matters: the record is loaded only once an account is signed in, and the update
    // routines, which include the invitation listener, start only when that record is ready. The
    // closing step lets them run their first frame.
    ASSERT_TRUE(cloud.SignIn([&] { Step(); }, email, password));
    const engine::RoutineHandle load = CloudController::i->StartRoutine(CloudController::i->LoadUserData());
    ASSERT_TRUE(Answered([&] { return !load.running(); }));
    ASSERT_TRUE(CloudController::i->RecordReady());
    CloudController::i->StartUpdateCorroutines();
    Step();
  }
  void SignInFriend(const std::string& email, const std::string& password) {
    // The game's frames go on while the friend signs in, so its listener and timers do not stand
    // still.
    ASSERT_TRUE(cloud.SignIn(
        *friendCloud, [&] { Step(); }, email, password));
  }
  // A write of the friend's phone; true when the service took it.
  bool FriendWrites(const std::map<std::string, std::string>& writes) {
    // All paths of the map go out as one update, which the service takes or refuses as a whole.
    // The result is false both for a refusal and for a missing answer, and the fault is looked at
    // only after completion.
    auto write = friendCloud->UpdateChildren(writes);
    return Answered([&] { return write->IsCompleted(); }) && !write->IsFaulted();
  }
  // The friend invites the game's player, as his connection screen writes it.
  void FriendInvites(const std::string& host, const std::string& hostName, int64_t secondsAgo = 0) {
    // The guest is whoever the game is signed in as, so SignInGame has to come first. The friend
    // must be signed in as the host, because these writes go through the access rules.
    QVInvitation r = Invitation("host", host, CloudController::i->SignedInId(), secondsAgo);
    r.hostUsername = hostName;
    ASSERT_TRUE(FriendWrites({{"qvFriends/" + host + "/invitation", InvitationRecordJson(r)}}));
    // The guest's copy differs from the host's in `receiverType` alone. It goes second, so by the
    // time the guest's listener sees it, the host's node is already there to be answered.
    r.receiverType = "guest";
    ASSERT_TRUE(FriendWrites({{"qvFriends/" + r.guestID + "/invitation", InvitationRecordJson(r)}}));
  }

  // The popup's instance may not exist, for example while scenes change, so it is checked first.
  bool PopupOpen() { return FriendInvitationPopup::i && FriendInvitationPopup::i->open(); }
  // The game signed in as B, invited by A (the friend's phone): the popup opens (and has finished
  // scaling in when `opened`).
  void GuestIsInvited(bool opened = true) {
    // The game signs in before the invitation is written, so the record reaches a listener that is
    // already running. Callers wrap this in ASSERT_NO_FATAL_FAILURE, since an assertion that fails
    // in here would not stop the test by itself.
    SignInGame(kRen, kRenPassword);
    SignInFriend(CloudFixture::kEmail, CloudFixture::kPassword);
    FriendInvites(a, "KIRAZZ99");
    ASSERT_TRUE(Answered([&] { return PopupOpen(); }));
    if (opened) GameSeconds(0.6);
  }
  // The index alone is not enough: the scene must also have finished changing before a test clicks
  // in it.
  bool On(Scene scene) { return activeScene() == SceneIndex(scene) && !changing(); }

  // The game, signed in as A, on the friends screen with B's row settled.
  void HostOnFriendsScreen() {
    SignInGame(CloudFixture::kEmail, CloudFixture::kPassword);
    ASSERT_TRUE(scenes().LoadScene(SceneIndex(Scene::Friends)));
    // The controller is absent until the scene has loaded, which counts as no rows. The status
    // must have settled as well, because an invitation to a row that is still loading is answered
    // with "Please wait...".
    ASSERT_TRUE(Answered([&] {
      const auto rows = FriendsController::i ? FriendsController::i->FriendRows() : std::vector<FriendTemplate*>{};
      return rows.size() == 1 && rows[0]->status() != kLoadingStatus;
    }));
  }
  // A on the friends screen invites B: scene 9 with both nodes written.
  void HostInvites() {
    HostOnFriendsScreen();
    // B signs in on the other phone now, so that the test can answer the invitation afterwards
    // through FriendWrites.
    SignInFriend(kRen, kRenPassword);
    ASSERT_TRUE(At("Friends/FriendList/InviteButton")->activeSelf());
    Click("Friends/FriendList/InviteButton");
    ASSERT_TRUE(Answered([&] { return On(Scene::FriendBattle); }));
    // Waiting for this text, not just for the scene, ensures that both nodes can be answered when
    // the helper returns.
    ASSERT_TRUE(Answered([&] {
      return TextAt("FriendBattle/Alert") == "Invitation has been sent, Waiting for Guest...";
    })) << TextAt("FriendBattle/Alert");
  }
  std::string Alert() { return TextAt("FriendBattle/Alert"); }

  CloudFixture cloud;
  std::unique_ptr<services::cloud::CloudClient> friendCloud;
  std::string a, b, c;
};

// ---- the listener -------------------------------------------------------------------------------

TEST_F(FriendBattleTest, TheListenerOpensOnlyFreshSoundInvitationsForThisPlayer) {
  // Left from three minutes ago: ignored when the listener registers.
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("guest", a, b, 180)));
  // The stale node exists before sign-in, so it is what the listener receives first.
  SignInGame(kRen, kRenPassword);
  // Time enough for a popup to have opened, so that its absence means something.
  GameSeconds(0.6);
  EXPECT_FALSE(PopupOpen());
  EXPECT_FALSE(CloudController::i->currentInvitation);

  // Malformed, or naming someone else as the guest (only an operator can write such nodes): each
  // ignored with a line when the listener registers again, as after a restart.
  QVInvitation admin = Invitation("guest", a, b);
  admin.receiverType = "admin";
  // The first record fails to parse because of its receiver type. The second is sound in itself
  // but names C as the guest, so it passes the parser and is refused by the comparison with the
  // signed-in account.
  for (const QVInvitation& bad : {admin, Invitation("guest", a, c)}) {
    // Cleared for each record, or the line logged for the first would satisfy the wait for the
    // second.
    log.Clear();
    Set("qvFriends/" + b + "/invitation", InvitationRecordJson(bad));
    CloudController::i->StartUpdateCorroutines();
    ASSERT_TRUE(Answered([&] { return log.Contains("does not hold an invitation for this account"); }));
    EXPECT_FALSE(PopupOpen());
  }

  // One written 30 s ago opens the popup again after a restart.
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("guest", a, b, 30)));
  CloudController::i->StartUpdateCorroutines();
  ASSERT_TRUE(Answered([&] { return PopupOpen(); }));
  EXPECT_EQ(TextAt("FriendInvitationPopup/Box/FriendName"), "KIRAZZ99");
  EXPECT_EQ(FriendInvitationPopup::i->hostID, a);
  ASSERT_TRUE(CloudController::i->currentInvitation);
  EXPECT_EQ(CloudController::i->currentInvitation->hostID, a);

  // Removing both nodes calls the listener without a value: nothing happens.
  const engine::RoutineHandle clean =
      CloudController::i->StartRoutine(CloudController::i->CleanInvitations(*CloudController::i->currentInvitation));
  // The routine takes its invitation as an argument, removes both copies and clears the current
  // one.
  ASSERT_TRUE(Answered([&] { return !clean.running(); }));
  EXPECT_EQ(Node(b), "null");
  EXPECT_FALSE(CloudController::i->currentInvitation);
  GameSeconds(0.3);
  EXPECT_TRUE(PopupOpen());  // closes by itself, 50 s after opening
  // More than the popup's 50 s, counted in game time.
  GameSeconds(51.0);
  EXPECT_FALSE(PopupOpen());
}

TEST_F(FriendBattleTest, AGuestDeclinesInBothNodesAtOnceAndStaysWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited());
  Click("FriendInvitationPopup/Box/Decline");
  // The guest's single answer has to appear in both nodes: the host's screen learns of it from
  // A's, while B's keeps the guest's own copy in step.
  ASSERT_TRUE(Answered([&] { return Parsed(a) && Parsed(a)->decline && Parsed(b) && Parsed(b)->decline; }));
  // A refusal leaves `guestReady` unset, so the host cannot take it for an acceptance.
  EXPECT_FALSE(Parsed(a)->guestReady);
  GameSeconds(0.6);
  EXPECT_FALSE(PopupOpen());
  EXPECT_EQ(activeScene(), SceneIndex(Scene::StartMenu));
}

TEST_F(FriendBattleTest, ALateAnswerToARemovedInvitationWritesNothing) {
  // The popup is not waited for, so the host can withdraw while it is still opening.
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited(/*opened=*/false));
  // Writing null removes the node. Only A's copy goes; B's stays, which is why it can still be
  // parsed below.
  ASSERT_TRUE(FriendWrites({{"qvFriends/" + a + "/invitation", "null"}}));  // the host gave up
  GameSeconds(0.6);
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Answered([&] { return log.Contains("The invitation's answer was refused"); }));
  // The answer covers both nodes in one update. With the host's copy gone it is refused as a
  // whole, so A's node is not recreated with a lone `guestReady` and B's copy does not change
  // either.
  EXPECT_EQ(Node(a), "null");  // no partial node
  EXPECT_FALSE(Parsed(b)->guestReady);
  // The guest is told, and not sent to wait for a code that cannot come.
  GameSeconds(1.0);
  EXPECT_EQ(activeScene(), SceneIndex(Scene::StartMenu));
  EXPECT_FALSE(CloudController::i->guestInvitation);
  EXPECT_EQ(Notifications::i->barText->text, "The invitation could not be accepted");
}

// CleanInvitations outlasts the frame it starts in, and the player may invite someone else
// meanwhile. It may clear the current invitation only if that is still the one it was given.
TEST_F(FriendBattleTest, AnInvitationMadeWhileAnOlderOneIsRemovedStays) {
  SignInGame(CloudFixture::kEmail, CloudFixture::kPassword);
  const QVInvitation older = Invitation("host", a, b, 5);
  CloudController::i->currentInvitation = older;
  const engine::RoutineHandle clean = CloudController::i->StartRoutine(CloudController::i->CleanInvitations(older));
  const QVInvitation newer = Invitation("host", a, c);
  // Replaced after the removal has started and before its end is awaited. The two records differ
  // in guest and in time, so they compare as unequal.
  CloudController::i->currentInvitation = newer;
  ASSERT_TRUE(Answered([&] { return !clean.running(); }));
  ASSERT_TRUE(CloudController::i->currentInvitation);
  EXPECT_EQ(*CloudController::i->currentInvitation, newer);
}

TEST_F(FriendBattleTest, AnAcceptingGuestWaitsForTheCodeAndIgnoresAMalformedOne) {
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited());
  // Accepting does two things that finish in no fixed order, the change of scene and the write to
  // both nodes, so each is awaited separately.
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Answered([&] { return On(Scene::FriendBattle) && Alert() == "Waiting for Host..."; }));
  ASSERT_TRUE(Answered([&] { return Parsed(a) && Parsed(a)->guestReady && Parsed(b)->guestReady; }));
  EXPECT_TRUE(CloudController::i->guestInvitation);
  // The countdown belongs to the host. The guest gets the loading sign and a Back button, the
  // reverse of what the host sees while it waits.
  EXPECT_FALSE(At("FriendBattle/Counter")->activeSelf());
  EXPECT_TRUE(At("FriendBattle/Loading")->activeSelf());
  EXPECT_TRUE(At("FriendBattle/Back")->activeSelf());
  GameSeconds(1.0);  // guestReady without a code: nothing
  EXPECT_FALSE(game->IsConnected());

  // The operator can write what the rules keep the host from writing: still ignored.
  log.Clear();
  // One malformed member makes the whole record unreadable, so it is ignored as if no code had
  // come. Registering the listener again delivers the node afresh.
  Set("qvFriends/" + b + "/invitation/onlineCode", "\"48-../x\"");
  CloudController::i->StartUpdateCorroutines();
  ASSERT_TRUE(Answered([&] { return log.Contains("does not hold an invitation for this account"); }));
  GameSeconds(0.5);
  EXPECT_FALSE(game->IsConnected());
  EXPECT_TRUE(FriendsConnection::i->hostCode.empty());

  // Back returns to the friends screen, which removes the invitation.
  Click("FriendBattle/Back");
  ASSERT_TRUE(Answered([&] { return On(Scene::Friends) && Node(b) == "null" && Node(a) == "null"; }));
}

// ---- the friends screen's invite path -----------------------------------------------------------

TEST_F(FriendBattleTest, TheInviteButtonRefusesFriendsWhoCannotBeInvited) {
  HostOnFriendsScreen();
  // B's row is the only one and therefore the selected one, so the button acts on it.
  FriendTemplate* row = FriendsController::i->FriendRows()[0];
  const struct {
    const char* status;
    const char* says;
  } cases[] = {{kOffline, "You can't invite offline friends"},
               {kLoadingStatus, "Please wait..."},
               {kPendingRequest, "Your friend must to accept your friend request to battle"}};
  // The statuses are set by hand. Inside this loop `c` is the case, not C's account.
  for (const auto& c : cases) {
    row->SetStatus(c.status);
    Click("Friends/FriendList/InviteButton");
    // Checked without waiting: these refusals come from the row's status alone, with no call to
    // the service.
    EXPECT_EQ(TextAt("Friends/Alert"), c.says) << c.status;
  }
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Friends));
  EXPECT_EQ(Node(a), "null");
}

TEST_F(FriendBattleTest, AFriendInvitedByAThirdPlayerIsRefusedUntilThatInvitationIsStale) {
  // 20 s old and thus fresh, with C as host and B as guest; A has no part in it.
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("guest", c, b, 20)));
  HostOnFriendsScreen();
  Click("Friends/FriendList/InviteButton");
  // Shown at once, while B's node is being read; the refusal replaces it when the answer arrives.
  EXPECT_EQ(TextAt("Friends/Alert"), "Sending invitation...");
  ASSERT_TRUE(Answered([&] { return TextAt("Friends/Alert") == "Your friend is being invited by another player"; }));
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Friends));
  // An older one is overwritten.
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("guest", c, b, 130)));
  // At 130 s the other invitation is past the limit of 120 s and no longer protects B's node.
  Click("Friends/FriendList/InviteButton");
  // B's node parses from the start, as it still holds C's invitation, so the wait is for the
  // host's id to change.
  ASSERT_TRUE(Answered([&] { return Parsed(b) && Parsed(b)->hostID == a; }));
  ASSERT_TRUE(Parsed(a));
  EXPECT_EQ(Parsed(a)->receiverType, "host");
  EXPECT_EQ(Parsed(b)->receiverType, "guest");
  EXPECT_EQ(Parsed(b)->hostUsername, "KIRAZZ99");
  EXPECT_EQ(Parsed(b)->guestUsername, "REN");
}

TEST_F(FriendBattleTest, AnInvitationThatInvolvesThePlayerDoesNotBlockAnother) {
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("host", b, a, 20)));  // B invited A
  // As fresh as the invitation that blocked A in the test before, but A is its guest here, so A
  // may replace it with one of its own.
  HostOnFriendsScreen();
  Click("Friends/FriendList/InviteButton");
  ASSERT_TRUE(Answered([&] { return On(Scene::FriendBattle); }));
  ASSERT_TRUE(Answered([&] { return Parsed(b) && Parsed(b)->hostID == a; }));
}

// ---- the host's side ----------------------------------------------------------------------------

TEST_F(FriendBattleTest, AHostWhoseGuestDeclinesReturnsToTheFriendsScreenAndBothNodesGo) {
  HostInvites();
  // The host has a countdown and no Back button: its screen is left through an answer or the end
  // of the count.
  EXPECT_TRUE(At("FriendBattle/Counter")->activeSelf());
  EXPECT_FALSE(At("FriendBattle/Back")->activeSelf());
  EXPECT_EQ(SystemManager::i->mode, GameMode::Lobby);
  // Only the one flag is written in each node, as the guest's phone does on declining; the rest of
  // the record stays.
  ASSERT_TRUE(FriendWrites(
      {{"qvFriends/" + a + "/invitation/decline", "true"}, {"qvFriends/" + b + "/invitation/decline", "true"}}));
  ASSERT_TRUE(Answered([&] { return Alert() == "Guest has declined"; }));
  const double declined = now();
  ASSERT_TRUE(Answered([&] { return On(Scene::Friends); }));
  // The message has to stay long enough to be read before the scene changes.
  EXPECT_GE(now() - declined, FriendsConnection::kDeclinedSeconds);
  // Awaited after the change of scene, because it is the friends screen that removes the
  // invitation.
  ASSERT_TRUE(Answered([&] { return Node(a) == "null" && Node(b) == "null"; }));
  EXPECT_FALSE(CloudController::i->currentInvitation);
}

TEST_F(FriendBattleTest, AHostWhoseInvitationIsRefusedIsToldAndReturnsToTheFriendsScreen) {
  // C is inviting B already: the rules refuse A's copy in B's node.
  Set("qvFriends/" + b + "/invitation", InvitationRecordJson(Invitation("guest", c, b)));
  HostOnFriendsScreen();
  // Set by hand and followed by a direct load of the scene, because the invite button would
  // already stop at C's fresh invitation. This covers the case where that invitation arrives
  // between the button's check and the write.
  CloudController::i->currentInvitation = Invitation("host", a, b);
  ASSERT_TRUE(scenes().LoadScene(SceneIndex(Scene::FriendBattle)));
  ASSERT_TRUE(Answered([&] { return Alert() == "Invitation could not be sent"; })) << Alert();
  EXPECT_FALSE(At("FriendBattle/Counter")->activeSelf());
  ASSERT_TRUE(Answered([&] { return On(Scene::Friends); }));
  ASSERT_TRUE(Answered([&] { return Node(a) == "null"; }));
  // Cleaning up must remove A's own node without touching an invitation that A did not make.
  EXPECT_NE(Node(b), "null");  // the other invitation stays
}

TEST_F(FriendBattleTest, AHostWhoseGuestNeverAnswersGivesUpWhenTheCountdownEnds) {
  HostInvites();
  // The count shows whole seconds left, so "1" means that between one and two seconds remain.
  GameSeconds(48.0);
  EXPECT_EQ(TextAt("FriendBattle/Counter/Time"), "1");
  ASSERT_TRUE(Answered([&] { return TextAt("FriendBattle/Counter/Time") == "Time!"; }));
  EXPECT_EQ(Alert(), "Guest has not responded");
  ASSERT_TRUE(Answered([&] { return On(Scene::Friends); }));
  ASSERT_TRUE(Answered([&] { return Node(a) == "null" && Node(b) == "null"; }));
}

// ---- the room -----------------------------------------------------------------------------------

TEST_F(FriendBattleTest, TheHostCreatesTheRoomAndSendsItsCodeOnlyOnceInside) {
  HostInvites();
  ASSERT_TRUE(FriendWrites(
      {{"qvFriends/" + a + "/invitation/guestReady", "true"}, {"qvFriends/" + b + "/invitation/guestReady", "true"}}));
  // The menu appears once the guest is ready and the host is connected to a region.
  ASSERT_TRUE(Answered([&] { return At("FriendBattle/RegionMenu")->activeSelf(); })) << Alert();
  EXPECT_FALSE(At("FriendBattle/Counter")->activeSelf());
  EXPECT_EQ(TextAt("FriendBattle/Server"), "Server eu");
  EXPECT_EQ(Alert(), "Connection successful  - Server eu");
  // The menu's choices are replaced on every list, and only real choices connect.
  auto* dropdown = At("FriendBattle/RegionMenu/Regions")->GetComponent<engine::ui::Dropdown>();
  // The first entry is the menu's caption, not a region, so the regions begin at index 1.
  ASSERT_EQ(FriendsConnection::i->regions, (std::vector<std::string>{"Change", "eu", "us"}));
  EXPECT_EQ(dropdown->options().size(), 3u);
  // The caption, the index just past the end, a negative one and a large one are all ignored: the
  // connection and the menu stay as they were.
  for (int index : {0, 3, -1, 99}) FriendsConnection::i->ConnectToRegion(index);
  EXPECT_TRUE(game->IsConnected());
  EXPECT_TRUE(At("FriendBattle/RegionMenu")->activeSelf());
  // Another region: reconnects there and shows the menu again.
  FriendsConnection::i->ConnectToRegion(2);
  EXPECT_EQ(Alert(), "Connecting to us Please wait...");
  ASSERT_TRUE(Answered([&] { return At("FriendBattle/RegionMenu")->activeSelf(); }));
  EXPECT_EQ(TextAt("FriendBattle/Server"), "Server us");
  // Still three and not six: a second list replaces the choices instead of adding to them.
  EXPECT_EQ(dropdown->options().size(), 3u);

  Click("FriendBattle/RegionMenu/CreateButton");
  // The room's number is random, so only the start of the text is compared; `rfind` from position
  // 0 is a test for a prefix.
  EXPECT_EQ(Alert().rfind("Room ", 0), 0u) << Alert();
  EXPECT_EQ(Parsed(b)->onlineCode, "");  // not before the room stands
  ASSERT_TRUE(Answered([&] { return Parsed(b) && !Parsed(b)->onlineCode.empty(); }));
  const std::string code = Parsed(b)->onlineCode;
  // The code joins the room's name and the region the host chose, here "us", so the guest knows
  // where to connect before joining.
  EXPECT_EQ(code, game->service().RoomName() + "-us");
  EXPECT_FALSE(game->service().RoomVisible());
  EXPECT_TRUE(game->IsPlayer1());
  ASSERT_TRUE(Answered([&] { return On(Scene::Selection); }));
}

TEST_F(FriendBattleTest, TheGuestMovesToTheHostsRegionAndJoinsHalfASecondLater) {
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited());
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Answered([&] { return On(Scene::FriendBattle) && Parsed(a) && Parsed(a)->guestReady; }));
  // The host, in us, makes its room and sends the code.
  services::mp::ServiceClient& host = NewPeer("Host", "us");
  ASSERT_TRUE(FramesUntil([&] { return host.IsConnected(); }));
  host.CreateRoom("4821", services::mp::RoomOptions{.visible = false, .open = true, .maxPlayers = 64});
  ASSERT_TRUE(FramesUntil([&] { return host.InRoom(); }));
  // The friend's phone is signed in as A and writes this one member into B's node, as the host
  // does once its room stands.
  auto code = friendCloud->SetRawJson("qvFriends/" + b + "/invitation/onlineCode", "\"4821-us\"");
  ASSERT_TRUE(Answered([&] { return code->IsCompleted(); }));
  ASSERT_FALSE(code->IsFaulted());
  ASSERT_TRUE(Answered([&] { return log.Contains("Friend battle: Changing to Host Seleted Server (us)"); })) << Alert();
  // The code is split at the hyphen: "4821-us" gives the room "4821" and the region "us".
  EXPECT_EQ(FriendsConnection::i->hostCode, "4821");
  EXPECT_EQ(FriendsConnection::i->hostRegion, "us");
  ASSERT_TRUE(Answered([&] { return log.Contains("Friend battle: The battle is about to Start!"); })) << Alert();
  const double told = now();
  ASSERT_TRUE(Answered([&] { return game->InRoom(); }));
  // One frame is allowed for, since the log line is noticed only after the frame that wrote it.
  EXPECT_GE(now() - told, FriendsConnection::kJoinDelaySeconds - kFrame);
  EXPECT_EQ(game->service().RoomName(), "4821");
  EXPECT_TRUE(game->IsPlayer2());
  ASSERT_TRUE(Answered([&] { return On(Scene::Selection); }));
}

TEST_F(FriendBattleTest, ACodeThatArrivesWhileTheGuestsScreenLoadsIsStillJoined) {
  // The room exists before the invitation, so the code can be sent the moment the guest has
  // answered.
  services::mp::ServiceClient& host = NewPeer("Host");
  ASSERT_TRUE(FramesUntil([&] { return host.IsConnected(); }));
  host.CreateRoom("4821", services::mp::RoomOptions{.visible = false, .open = true, .maxPlayers = 64});
  ASSERT_TRUE(FramesUntil([&] { return host.InRoom(); }));
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited());
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Answered([&] { return Parsed(a) && Parsed(a)->guestReady; }));
  ASSERT_TRUE(FriendWrites({{"qvFriends/" + b + "/invitation/onlineCode", "\"4821-eu\""}}));
  // The listener has stored the code with the current invitation. The node does not change again,
  // so the screen must take the code from there when it starts.
  ASSERT_TRUE(Answered([&] { return CloudController::i->currentInvitation->onlineCode == "4821-eu"; }));
  // Guards the premise: were the screen already up, the test would only repeat the ordinary order
  // of events.
  ASSERT_NE(activeScene(), SceneIndex(Scene::FriendBattle));  // the code came first
  ASSERT_TRUE(Answered([&] { return game->InRoom(); }));
  EXPECT_EQ(game->service().RoomName(), "4821");
  ASSERT_TRUE(Answered([&] { return On(Scene::Selection); }));
}

TEST_F(FriendBattleTest, AGuestWhoseJoinFailsIsToldAndKeepsItsBackButton) {
  ASSERT_NO_FATAL_FAILURE(GuestIsInvited());
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Answered([&] { return On(Scene::FriendBattle) && Parsed(a) && Parsed(a)->guestReady; }));
  ASSERT_TRUE(FriendWrites({{"qvFriends/" + b + "/invitation/onlineCode", "\"4821-eu\""}}));  // no such room
  ASSERT_TRUE(Answered([&] { return Alert() == "Failed to connect"; })) << Alert();
  // The guest must be able to leave by hand after the failure.
  EXPECT_TRUE(At("FriendBattle/Back")->activeSelf());
}

TEST_F(FriendBattleTest, AFailedCreationTriesAgainWithANewNumber) {
  HostInvites();
  // Every name the host may draw is taken but one, so the first tries fail.
  ASSERT_TRUE(FriendWrites(
      {{"qvFriends/" + a + "/invitation/guestReady", "true"}, {"qvFriends/" + b + "/invitation/guestReady", "true"}}));
  ASSERT_TRUE(Answered([&] { return At("FriendBattle/RegionMenu")->activeSelf(); }));
  services::mp::ServiceClient& other = NewPeer("Other");
  ASSERT_TRUE(FramesUntil([&] { return other.IsConnected(); }));
  // The same seed gives the same draw, so this is the name the host will try first.
  engine::Random::Seed(7);
  const std::string first = RandomRoomName();
  other.CreateRoom(first, services::mp::RoomOptions{});
  ASSERT_TRUE(FramesUntil([&] { return other.InRoom(); }));
  // Seeded again directly before the click, because a draw in between would move the host on to
  // another name.
  engine::Random::Seed(7);  // the host draws the taken name first
  Click("FriendBattle/RegionMenu/CreateButton");
  ASSERT_TRUE(Answered([&] { return log.Contains("Try to create match but fail, trying again..."); }));
  const double failed = now();
  ASSERT_TRUE(Answered([&] { return game->InRoom(); }));
  EXPECT_GE(now() - failed, FriendsConnection::kCreateRetrySeconds - kFrame);  // spaced, not at once
  EXPECT_NE(game->service().RoomName(), first);
  // The code names the room that was really created, not the one whose creation failed.
  ASSERT_TRUE(Answered([&] { return Parsed(b) && Parsed(b)->onlineCode == game->service().RoomName() + "-eu"; }));
}

}  // namespace
}  // namespace vantor::testing
