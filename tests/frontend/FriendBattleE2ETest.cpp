// The steps of the friend-battle runs (tests/e2e/friend_battle_test.sh): each case is one
// player's part, in a data folder of its own, with the game's cloud and multiplayer clients
// talking TLS to the `vantor-server` the script started. The players' parts run at once in
// separate processes and meet through marker files in a shared folder. Without the script's
// environment every case is skipped.
//
// The frames step 1/60 s of game time each, faster than the clock on the wall, so the 50 s of the
// countdown and of the popup pass in a fraction of that.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "core/BootFixture.h"
#include "core/Scenes.h"
#include "engine/core/Settings.h"
#include "frontend/CloudController.h"
#include "frontend/CloudE2ELink.h"
#include "frontend/FriendBattle/FriendInvitationPopup.h"
#include "frontend/FriendBattle/FriendsConnection.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/Friends/FriendsController.h"
#include "support/CloudMail.h"

namespace vantor::testing {
namespace {

namespace fs = std::filesystem;

struct Player {
  const char* email;
  const char* password;
  const char* name;
};
const std::map<std::string, Player> kPlayers = {
    {"kira", {"kira@example.test", "kira's long secret", "KIRAZZ99"}},
    {"ren", {"ren@example.test", "ren's long secret", "REN"}},
    {"cat", {"cat@example.test", "cat's long secret", "CAT"}},
};

class FriendBattleE2E : public BootFixture {
 protected:
  void SetUp() override {
    const char* who = std::getenv("VANTOR_FRIEND_E2E_WHO");
    const char* sync = std::getenv("VANTOR_FRIEND_E2E_SYNC");
    if (!link_.FromEnvironment() || !who || !sync || !kPlayers.count(who))
      GTEST_SKIP() << "a step of tests/e2e/friend_battle_test.sh";
    me_ = kPlayers.at(who);
    sync_ = sync;
    BootFixture::SetUp();
    link_.Open(runtime, /*multiplayer=*/true);
    Boot();
    runtime.Step(kFrame);
  }
  void TearDown() override {
    // The game's log of a failed part, for the script's report.
    if (HasFailure())
      for (const engine::LogEntry& e : log.entries()) std::cout << "log: " << e.text << "\n";
    BootFixture::TearDown();
    link_.Close();
  }

  // Steps frames until `done` holds; false after `limit` seconds on the wall.
  bool Until(const std::function<bool()>& done, int limit = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      runtime.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Mark(const std::string& name, const std::string& text = "") { std::ofstream(sync_ / name) << text; }
  // The marker's text once another player wrote it.
  std::string AwaitMark(const std::string& name, int limit = 120) {
    EXPECT_TRUE(Until([&] { return fs::exists(sync_ / name); }, limit)) << "no marker " << name;
    std::ifstream in(sync_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Steps `seconds` of game time.
  void Frames(double seconds) {
    const double end = now() + seconds;
    while (now() < end) runtime.Step(kFrame);
  }
  // Signed in by itself (3 s after start) on the start menu, then on the friends screen.
  void OpenFriendsSignedIn() {
    ASSERT_TRUE(Until([&] { return CloudController::i->RecordReady(); }));
    ASSERT_TRUE(Until([&] { return On(Scene::StartMenu); }));
    ASSERT_TRUE(scenes().LoadScene(SceneIndex(Scene::Friends)));
    runtime.Step(kFrame);
    ASSERT_TRUE(FriendsController::i);
  }
  // The first friend row once its status is read ("<none>" without a row).
  std::string SettledStatus() {
    std::string status = "<none>";
    Until([&] {
      const auto rows = FriendsController::i ? FriendsController::i->FriendRows() : std::vector<FriendTemplate*>{};
      if (rows.empty()) return false;
      status = rows.front()->status();
      return status != kLoadingStatus;
    });
    return status;
  }
  bool On(Scene scene) { return activeScene() == SceneIndex(scene) && !changing(); }
  bool PopupOpen() { return FriendInvitationPopup::i && FriendInvitationPopup::i->open(); }
  std::string Alert() { return TextAt("FriendBattle/Alert"); }
  // Whether the invitation node of `uid` is gone, as this player reads it.
  bool NodeGone(const std::string& uid) {
    auto read = link_.cloud().GetValue("qvFriends/" + uid + "/invitation");
    return Until([&] { return read->IsCompleted(); }) && !read->IsFaulted() && !read->result().exists;
  }
  std::string FriendId(const std::string& who) {
    const auto id = engine::ReadWholeFile(sync_ / ("uid-" + who));
    return id ? *id : std::string();
  }

  // The host's part up to the sent invitation: the guest is signed in, so its row shows it online.
  void HostInvites() {
    AwaitMark("guest-ready");
    OpenFriendsSignedIn();
    const std::string status = SettledStatus();
    ASSERT_NE(status, kOffline);
    Click("Friends/FriendList/InviteButton");
    ASSERT_TRUE(Until([&] { return On(Scene::FriendBattle); }));
    ASSERT_TRUE(Until([&] { return Alert() == "Invitation has been sent, Waiting for Guest..."; })) << Alert();
    Mark("invited");
  }
  // The guest's part up to the popup that shows the host's name.
  void GuestIsInvited() {
    OpenFriendsSignedIn();
    Mark("guest-ready");
    ASSERT_TRUE(Until([&] { return PopupOpen(); }, 60));
    EXPECT_EQ(TextAt("FriendInvitationPopup/Box/FriendName"), "KIRAZZ99");
  }

  CloudE2ELink link_;
  Player me_{};
  fs::path sync_;
};

// Registers and verifies the account, signs in (the first sign-in creates the record), claims its
// name and keeps the e-mail and a sign-in token for the automatic sign-in of the later steps.
TEST_F(FriendBattleE2E, Account) {
  services::cloud::CloudClient& cloud = link_.cloud();
  auto create = cloud.CreateUserWithEmailAndPassword(me_.email, me_.password);
  ASSERT_TRUE(Until([&] { return create->IsCompleted(); }));
  ASSERT_FALSE(create->IsFaulted());
  auto mail = cloud.SendEmailVerification();
  ASSERT_TRUE(Until([&] { return mail->IsCompleted(); }));
  cloud.SignOut();
  ASSERT_EQ(
      link_.Console({"open-link", testsupport::LastMailLink(services::cloud::OutboxFolder(link_.store()), "verify")}),
      0);
  auto signIn = cloud.SignInWithEmailAndPassword(me_.email, me_.password);
  ASSERT_TRUE(Until([&] { return signIn->IsCompleted(); }));
  ASSERT_FALSE(signIn->IsFaulted());
  const engine::RoutineHandle load = CloudController::i->StartRoutine(CloudController::i->LoadUserData());
  ASSERT_TRUE(Until([&] { return !load.running() && CloudController::i->RecordReady(); }));
  const std::string uid = cloud.CurrentUser()->uid;
  auto claim = cloud.UpdateChildren({{"usernames/" + std::string(me_.name), '"' + uid + '"'}});
  ASSERT_TRUE(Until([&] { return claim->IsCompleted(); }));
  auto name = cloud.SetRawJson("users/" + uid + "/username", std::string("\"") + me_.name + '"');
  ASSERT_TRUE(Until([&] { return name->IsCompleted(); }));
  ASSERT_FALSE(claim->IsFaulted() || name->IsFaulted());
  const engine::RoutineHandle keep = CloudController::i->StartRoutine(CloudController::i->RememberSignIn(me_.email));
  ASSERT_TRUE(Until([&] { return !keep.running(); }));
  ASSERT_TRUE(fs::exists(CloudController::TokenFile()));
  Mark("uid-" + std::string(std::getenv("VANTOR_FRIEND_E2E_WHO")), uid);
}

// ---- decline ----

TEST_F(FriendBattleE2E, HostIsDeclined) {
  HostInvites();
  ASSERT_TRUE(Until([&] { return Alert() == "Guest has declined"; }, 60)) << Alert();
  const double declined = now();
  ASSERT_TRUE(Until([&] { return On(Scene::Friends); }));
  EXPECT_GE(now() - declined, FriendsConnection::kDeclinedSeconds);
  EXPECT_TRUE(Until([&] { return NodeGone(CloudController::i->SignedInId()) && NodeGone(FriendId("ren")); }));
  Mark("host-done");
}

TEST_F(FriendBattleE2E, GuestDeclines) {
  GuestIsInvited();
  Frames(0.6);
  Click("FriendInvitationPopup/Box/Decline");
  ASSERT_TRUE(Until([&] { return !PopupOpen(); }));
  AwaitMark("host-done");
  EXPECT_TRUE(On(Scene::Friends));  // the guest stays where it was
  EXPECT_TRUE(NodeGone(CloudController::i->SignedInId()));
}

// ---- time-out ----

TEST_F(FriendBattleE2E, HostGivesUp) {
  HostInvites();
  ASSERT_TRUE(Until([&] { return TextAt("FriendBattle/Counter/Time") == "Time!"; }, 120));
  EXPECT_EQ(Alert(), "Guest has not responded");
  ASSERT_TRUE(Until([&] { return On(Scene::Friends); }));
  EXPECT_TRUE(Until([&] { return NodeGone(CloudController::i->SignedInId()) && NodeGone(FriendId("ren")); }));
}

TEST_F(FriendBattleE2E, GuestIgnoresTheInvitation) {
  GuestIsInvited();
  const double opened = now();
  // Fully open, then it closes by itself 50 s after opening.
  ASSERT_TRUE(Until([&] { return FriendInvitationPopup::i->boxPopup->transform().localScale().y >= 1.f; }));
  ASSERT_TRUE(Until([&] { return FriendInvitationPopup::i->boxPopup->transform().localScale().y < 1.f; }, 120));
  EXPECT_NEAR(now() - opened, FriendInvitationPopup::kShownSeconds, 0.1);
  ASSERT_TRUE(Until([&] { return !PopupOpen(); }));
  EXPECT_TRUE(On(Scene::Friends));
}

// ---- accept ----

TEST_F(FriendBattleE2E, HostMakesTheRoom) {
  HostInvites();
  ASSERT_TRUE(Until([&] { return At("FriendBattle/RegionMenu")->activeSelf(); }, 60)) << Alert();
  EXPECT_TRUE(log.Contains("Friend battle: Guest Ready! Connecting with server... Please wait"));
  EXPECT_EQ(Alert(), "Connection successful  - Server eu");
  AwaitMark("third-done");  // a third friend tried while this invitation stood
  Click("FriendBattle/RegionMenu/CreateButton");
  ASSERT_TRUE(Until([&] { return On(Scene::Selection) && link_.mp().InRoom(); }, 60));
  EXPECT_TRUE(link_.mp().IsPlayer1());
  const std::string room = link_.mp().service().RoomName();
  Mark("host-room", room);
  EXPECT_EQ(AwaitMark("guest-room"), room);
  EXPECT_EQ(link_.mp().Players().size(), 2u);
}

TEST_F(FriendBattleE2E, GuestJoinsTheRoom) {
  GuestIsInvited();
  Frames(0.6);
  Click("FriendInvitationPopup/Box/Accept");
  ASSERT_TRUE(Until([&] { return On(Scene::FriendBattle) && log.Contains("Friend battle: Waiting for Host..."); }));
  ASSERT_TRUE(Until([&] { return log.Contains("Friend battle: The battle is about to Start!"); }, 120)) << Alert();
  const double told = now();
  ASSERT_TRUE(Until([&] { return link_.mp().InRoom(); }));
  EXPECT_GE(now() - told, FriendsConnection::kJoinDelaySeconds - kFrame);
  ASSERT_TRUE(Until([&] { return On(Scene::Selection); }));
  EXPECT_TRUE(link_.mp().IsPlayer2());
  const std::string room = link_.mp().service().RoomName();
  Mark("guest-room", room);
  EXPECT_EQ(AwaitMark("host-room"), room);
}

TEST_F(FriendBattleE2E, ThirdFriendIsRefused) {
  ASSERT_TRUE(Until([&] { return CloudController::i->RecordReady(); }));
  AwaitMark("invited");
  OpenFriendsSignedIn();
  ASSERT_NE(SettledStatus(), kOffline);
  Click("Friends/FriendList/InviteButton");
  EXPECT_TRUE(Until([&] { return TextAt("Friends/Alert") == "Your friend is being invited by another player"; }))
      << TextAt("Friends/Alert");
  EXPECT_TRUE(On(Scene::Friends));
  Mark("third-done");
}

}  // namespace
}  // namespace vantor::testing
