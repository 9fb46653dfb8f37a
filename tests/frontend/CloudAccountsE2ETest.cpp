// The steps of the two-process accounts run (tests/e2e/cloud_accounts_test.sh): each case is one
// player's turn on the account scene, in a data folder of its own that outlives the case, with
// the game's cloud client talking TLS to the `vantor-server` the script started. Without the
// script's environment every case is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/BootFixture.h"
#include "core/Notifications.h"
#include "engine/core/Settings.h"
#include "frontend/AccountScreens.h"
#include "frontend/CloudController.h"
#include "frontend/CloudE2ELink.h"
#include "frontend/Friends/FriendTemplate.h"
#include "frontend/Friends/FriendsController.h"
#include "frontend/PlayerCloudRecord.h"
#include "services/cloud/CloudClient.h"
#include "support/CloudMail.h"

namespace vantor::testing {
namespace {

namespace fs = std::filesystem;
using services::cloud::CloudClient;

// Both accounts live in the server's store, so the cases that register them and those that sign in
// later must use the same credentials.
constexpr const char* kKira = "kira@example.test";
constexpr const char* kKiraPassword = "kira's long secret";
constexpr const char* kRen = "ren@example.test";
constexpr const char* kRenPassword = "ren's long secret";

// Nothing in the fixture carries over to the next case. What a case leaves behind is in its data
// folder (token, uid, record file) and in the server's store, so the cases depend on the order in
// which they run.
class CloudAccountsE2E : public AccountScreens<BootFixture> {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the link is opened. GoogleTest still calls TearDown, so
    // Close has to cope with a link that holds no client.
    if (!link_.FromEnvironment()) GTEST_SKIP() << "a step of tests/e2e/cloud_accounts_test.sh";
    BootFixture::SetUp();
    // Must come before Boot: it switches the data folder and settings to the step's own and
    // installs the cloud client that the booted game uses.
    link_.Open(runtime, /*multiplayer=*/false);
    Boot();
    runtime.Step(kFrame);
    OpenAccountScene();
  }
  void TearDown() override {
    BootFixture::TearDown();
    // Closing destroys the cloud client, so the runtime has to be torn down first.
    link_.Close();
  }
  // Steps frames in real time until `done` holds; false after 20 s.
  bool Until(const std::function<bool()>& done) {
    // The limit is wall-clock time because the server answers in real time, however much game time
    // the frames add up to. A condition that already holds returns at once, without stepping a
    // frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      runtime.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  int Console(std::vector<std::string> args) { return link_.Console(std::move(args)); }
  bool SignedIn() { return CloudController::i->IsConnected(); }
  // The friends scene once the automatic sign-in (3 s after start) has loaded the record.
  void OpenFriendsSignedIn() {
    ASSERT_TRUE(Until([&] { return CloudController::i->RecordReady(); }));
    ASSERT_TRUE(scenes().LoadScene(8));
    runtime.Step(kFrame);
    ASSERT_TRUE(FriendsController::i);
  }
  // The first friend row's status ("<none>" without a row).
  std::string FriendStatus() {
    const auto rows = FriendsController::i->FriendRows();
    return rows.empty() ? "<none>" : rows.front()->status();
  }
  std::string PopupText() {
    return Notifications::i && Notifications::i->popupText ? Notifications::i->popupText->text : "<none>";
  }

  CloudE2ELink link_;
};

TEST_F(CloudAccountsE2E, Register) {
  RegisterOnScreen(kKira, kKiraPassword);
  ASSERT_TRUE(Until([&] { return Shown("Login") && !TextOf("Account/Confirm").empty(); })) << Warning();
  EXPECT_EQ(TextOf("Account/Confirm"),
            "Please check your email (+SPAM) and click the link to complete your registration.");
  // Registering leaves nobody signed in: the account is refused until the link in its mail is
  // opened.
  EXPECT_FALSE(link_.cloud().CurrentUser());
}

// Has to run after Register and before the mail's link is opened.
TEST_F(CloudAccountsE2E, SignInBeforeVerifying) {
  SignInOnScreen(kKira, kKiraPassword);
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Email not verified. Please check your email.");
  EXPECT_FALSE(link_.cloud().CurrentUser());
}

// Needs the mail's link opened since the previous case. With no record on the server yet, the
// sign-in creates one and stops at the name panel instead of going straight to the welcome.
TEST_F(CloudAccountsE2E, FirstSignInCreatesTheRecordAndClaimsTheName) {
  SignInOnScreen(kKira, kKiraPassword);
  ASSERT_TRUE(Until([&] { return Shown("UserData"); })) << Warning();
  EXPECT_TRUE(log.Contains("No data found - Creating new data"));
  Type("Account/UserData/Username", " kira zz99 ");
  // The field cleans the text before Save: of the 11 characters typed, the three spaces go and the
  // rest is upper-cased, leaving 8.
  EXPECT_EQ(AccountManager::i->usernameField->text(), "KIRAZZ99");
  Tap("Account/UserData/SaveButton");
  ASSERT_TRUE(Until([&] { return Shown("Final"); })) << Warning();
  EXPECT_EQ(TextOf("Account/Final/Welcome"), "Welcome KIRAZZ99");
  // The welcome can show before the token is on disk. Ending the process earlier could leave later
  // steps on this folder without their automatic sign-in.
  ASSERT_TRUE(Until([&] { return fs::exists(CloudController::TokenFile()); }));
  // Written without a newline, because a later case appends the file's content directly to a
  // database path.
  std::ofstream(engine::DataFolder::Path() / "uid") << link_.cloud().CurrentUser()->uid;
}

TEST_F(CloudAccountsE2E, ASecondAccountIsRefusedTheSameName) {
  RegisterOnScreen(kRen, kRenPassword);
  ASSERT_TRUE(Until([&] { return Shown("Login") && !TextOf("Account/Confirm").empty(); })) << Warning();
  // Opens the verification link through the console on the server's store, so this case can
  // register, verify and sign in within one process.
  ASSERT_EQ(Console({"open-link", testsupport::LastMailLink(services::cloud::OutboxFolder(link_.store()), "verify")}),
            0);
  SignInOnScreen(kRen, kRenPassword);
  ASSERT_TRUE(Until([&] { return Shown("UserData"); })) << Warning();
  // Typed in lower case, yet it collides with KIRAZZ99, since names are upper-cased before they
  // are claimed.
  Type("Account/UserData/Username", "kirazz99");
  Tap("Account/UserData/SaveButton");
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Username Taken");
  // The refused account stays on the name panel and remains nameless, which is why its next
  // sign-in asks for a name again.
  EXPECT_TRUE(Shown("UserData"));
}

// After `vantor --cpu-vs-cpu` on this data folder: the crystals the record file holds are the cloud's.
TEST_F(CloudAccountsE2E, TheBattlesCrystalsAreInTheCloudRecord) {
  const PlayerRecordLoadResult file = LoadPlayerData(engine::DataFolder::Path() / "player.save");
  ASSERT_EQ(file.status, PlayerRecordLoadResult::Loaded) << file.error;
  // Without this, the equality below would also hold for two empty balances of 0.
  EXPECT_GT(file.player.crystals, 0.f);
  const auto uid = engine::ReadWholeFile(engine::DataFolder::Path() / "uid");
  ASSERT_TRUE(uid);
  std::string out;
  ASSERT_EQ(link_.Console({"get", "users/" + *uid}, &out), 0);
  const std::optional<QVPlayer> cloud = ParsePlayerRecord(out);
  ASSERT_TRUE(cloud) << out;
  // An exact float comparison: the amount must survive being written as text and parsed back, in
  // the file and in the cloud alike.
  EXPECT_EQ(cloud->crystals, file.player.crystals);
  EXPECT_GT(cloud->playedTime, 0.f);
}

TEST_F(CloudAccountsE2E, SignInElsewhereIsRefused) {
  SignInOnScreen(kKira, kKiraPassword);
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(),
            "Your account is currently logged onto another device. Please log out of the other device,\n"
            "wait a minute and try again.");
  EXPECT_FALSE(link_.cloud().CurrentUser());
  // A token left by a refused sign-in would let the next start try to sign in by itself.
  EXPECT_FALSE(fs::exists(CloudController::TokenFile()));
}

// The record already has a name, so the sign-in skips the name panel and goes straight to the
// welcome.
TEST_F(CloudAccountsE2E, SignInElsewhereIsAdmittedOnceTheOtherIsOffline) {
  SignInOnScreen(kKira, kKiraPassword);
  ASSERT_TRUE(Until([&] { return Shown("Final"); })) << Warning();
  EXPECT_EQ(TextOf("Account/Final/Welcome"), "Welcome KIRAZZ99");
}

// ---- friends: A and B are separate processes on their own data folders, one after the other ----

TEST_F(CloudAccountsE2E, TheSecondAccountClaimsItsOwnName) {
  SignInOnScreen(kRen, kRenPassword);
  ASSERT_TRUE(Until([&] { return Shown("UserData"); })) << Warning();
  Type("Account/UserData/Username", "ren");
  Tap("Account/UserData/SaveButton");
  ASSERT_TRUE(Until([&] { return Shown("Final"); })) << Warning();
  EXPECT_EQ(TextOf("Account/Final/Welcome"), "Welcome REN");
  ASSERT_TRUE(Until([&] { return fs::exists(CloudController::TokenFile()); }));
  std::ofstream(engine::DataFolder::Path() / "uid") << link_.cloud().CurrentUser()->uid;
}

TEST_F(CloudAccountsE2E, ASearchesBAndSendsARequest) {
  OpenFriendsSignedIn();
  Tap("Friends/AddTab");
  Type("Friends/AddFriend/Username", "ren");
  // Search also sends the request; there is no second button to tap. The row then shows as pending
  // on the sender's side before the other player has answered.
  Tap("Friends/AddFriend/SearchButton");
  ASSERT_TRUE(Until([&] { return TextOf("Friends/Alert") == "Request has been sent successfully"; }))
      << TextOf("Friends/Alert");
  ASSERT_TRUE(Until([&] { return FriendStatus() == "Pending request"; })) << FriendStatus();
}

TEST_F(CloudAccountsE2E, BAcceptsOnTheRequestsTab) {
  OpenFriendsSignedIn();
  ASSERT_TRUE(Until([&] { return FriendsController::i->RequestRows().size() == 1; }));
  // No tab was tapped: the requests panel is already active when the scene opens with a request
  // waiting.
  EXPECT_TRUE(At("Friends/Requests")->activeSelf());
  EXPECT_EQ(TextOf("Friends/Requests/List/FriendRequestRow(Clone)/Name"), "KIRAZZ99");
  Tap("Friends/Requests/AcceptButton");
  // A's heartbeat of a moment ago still counts: A's row shows where A was.
  ASSERT_TRUE(Until([&] { return FriendStatus() == "FriendsMenu"; })) << FriendStatus();
}

// Has to run within a minute of B's last heartbeat; after that the row reads "Offline", as the
// next case expects.
TEST_F(CloudAccountsE2E, ASeesWhereBWas) {
  OpenFriendsSignedIn();
  ASSERT_TRUE(Until([&] { return FriendStatus() == "FriendsMenu"; })) << FriendStatus();
}

// After B's heartbeat aged past a minute.
TEST_F(CloudAccountsE2E, ASeesBOfflineAndDeletesB) {
  OpenFriendsSignedIn();
  ASSERT_TRUE(Until([&] { return FriendStatus() == "Offline"; })) << FriendStatus();
  Tap("Friends/FriendList/DeleteButton");
  // Delete only asks for confirmation. Answering yes starts the removal, and the row goes once
  // that has been carried out.
  Notifications::i->Yes();
  ASSERT_TRUE(Until([&] { return PopupText() == "Friend Deleted succesfully"; })) << PopupText();
  ASSERT_TRUE(Until([&] { return FriendsController::i->FriendRows().empty(); }));
}

TEST_F(CloudAccountsE2E, SignOutForgetsAndRevokesTheToken) {
  // Read before signing out, because signing out deletes the file and the copy is needed for the
  // last check.
  const auto token = engine::ReadWholeFile(CloudController::TokenFile());
  ASSERT_TRUE(token && !token->empty());
  // The automatic sign-in, 3 s after start; the account scene opened before it shows the login.
  ASSERT_TRUE(Until([&] { return CloudController::i->RecordReady(); }));
  OpenAccountScene();
  ASSERT_TRUE(Shown("Final"));
  Tap("Account/Final/SignOutButton");
  EXPECT_TRUE(Shown("Login"));
  EXPECT_FALSE(fs::exists(CloudController::TokenFile()));
  EXPECT_FALSE(engine::Settings::HasKey("QVemail"));
  // Deleting the local file would not be enough to pass: the saved copy is presented to the
  // server, which must refuse it.
  auto again = link_.cloud().SignInWithToken(kKira, *token);
  ASSERT_TRUE(Until([&] { return again->IsCompleted(); }));
  EXPECT_TRUE(again->IsFaulted()) << "the token was revoked";
}

}  // namespace
}  // namespace vantor::testing
