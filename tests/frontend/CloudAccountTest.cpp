// Accounts against the embedded cloud service: the cloud record's form, the one-device rule, the
// load decision, the save check, the automatic sign-in with its stored token, presence, and the
// account scene driven through its fields and buttons.
#include "frontend/CloudController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "core/BootFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "frontend/AccountScreens.h"
#include "frontend/Login/AuthManager.h"
#include "frontend/PlayerCloudRecord.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

using services::cloud::Json;

// Checks the exact text of parts of the record as well as the round trip, since reading back alone
// would not notice a change of member order.
TEST(PlayerCloudRecord, WritesEveryMemberInOrderAndReadsItBack) {
  QVPlayer p;
  p.userID = "u";
  p.lastSessionDate = 638000000000000000LL;  // beyond 2^53
  p.playedTime = 61.25f;
  p.crystals = 112.5f;
  p.characters.ren = 1;
  p.stages.stage7 = 1;
  p.playingMode = "Online";
  const std::string json = PlayerRecordJson(p);
  // Position 0 means the text begins this way, which pins the order of the first members and shows
  // the unset device written as an empty string.
  EXPECT_EQ(json.find("{\"userID\":\"u\",\"lastSessionDate\":638000000000000000,\"lastDevice\":\"\""), 0u) << json;
  EXPECT_NE(json.find("\"crystals\":112.5,"), std::string::npos);
  EXPECT_NE(json.find("\"username\":\"\""), std::string::npos);
  EXPECT_EQ(ParsePlayerRecord(json), p);
  // Widening 0.1f to a double and printing that would give 0.10000000149011612, so the helper has
  // to keep the short float form.
  EXPECT_EQ(FloatJson(0.1f).dump(), "0.1");
}

TEST(PlayerCloudRecord, AMalformedRecordIsNotARecord) {
  const std::string longName(1 << 20, 'x');
  // The numbers sit just past what a careless conversion would accept: 4294967296 is 2^32 and
  // truncates to 0 in 32 bits, 18446744073709551615 is 2^64 - 1 and reads as -1 when signed, and
  // 1e300 lies far above the largest float, about 3.4e38.
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"crystals as text", R"({"crystals":"lots"})"},
      {"characters as a list", R"({"characters":[]})"},
      {"an unknown flag", R"({"stages":{"stage9":1}})"},
      {"a flag beyond 32 bits", R"({"characters":{"aura":4294967296}})"},
      {"a flag that wraps to -1 as 64 bits", R"({"characters":{"aura":18446744073709551615}})"},
      {"a stamp beyond 64 bits", R"({"lastSessionDate":18446744073709551615})"},
      {"a number beyond a float", R"({"playedTime":1e300})"},
      {"negative play time", R"({"playedTime":-1})"},
      {"a huge name", "{\"username\":\"" + longName + "\"}"},
      {"not an object", "[1]"},
      {"not JSON", "{"},
      {"deep nesting", std::string(10000, '[') + std::string(10000, ']')},
  };
  // Refusal is an empty result. The deeply nested row also needs the parser to return at all
  // instead of exhausting the stack.
  for (const auto& c : cases) EXPECT_FALSE(ParsePlayerRecord(c.json)) << c.what;
  // Unknown members at the top level are skipped, unlike an unknown flag inside `stages`, and
  // absent members keep their defaults.
  const auto partial = ParsePlayerRecord(R"({"crystals":3,"extra":{"a":1}})");
  ASSERT_TRUE(partial);
  EXPECT_FLOAT_EQ(partial->crystals, 3.f);
  EXPECT_FALSE(partial->userID);
}

TEST(PlayerCloudRecord, AHeartbeatCountsForStrictlyUnderAMinute) {
  const int64_t now = NowTicks();
  const int64_t second = kTicksPerMinute / 60;
  // An age counts as online from one tick up to 59 s in these rows. Age zero, a stamp in the
  // future and a stamp of 0 all count as offline.
  const struct {
    int64_t stamp;
    bool online;
  } cases[] = {{now - 59 * second, true}, {now - 61 * second, false},
               {now - 1, true},           {now, false},
               {now + second, false},     {0, false}};
  // The message gives the age in whole seconds, so the one-tick and zero-age rows both print 0.
  for (const auto& c : cases) EXPECT_EQ(CheckIfOnline(c.stamp, now), c.online) << (now - c.stamp) / second;
}

class CloudAccount : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Boot();
    runtime.Step(kFrame);
  }
  // Looked up on each call, because a test that boots again gets a new controller.
  CloudController& controller() { return *CloudController::i; }
  void Frame() { runtime.Step(kFrame); }
  // Passed to the cloud waits so that game frames keep running while an answer is pending. It
  // captures the fixture and must not outlive it.
  std::function<void()> Stepper() {
    return [this] { Frame(); };
  }
  // Runs a controller routine to its end while the cloud answers.
  void Run(engine::Routine routine) {
    const engine::RoutineHandle h = controller().StartRoutine(std::move(routine));
    ASSERT_TRUE(cloud.Until([&] { return !h.running(); }, Stepper()));
  }
  // Returns JSON text: strings keep their quotes, which is why tests compare with
  // Json(...).dump(), and a missing value reads "null".
  std::string Record(const std::string& key = "") {
    return cloud.Get("users/" + cloud.uid() + (key.empty() ? "" : "/" + key));
  }
  // Goes through the service console, not the signed-in client, so a test can set the cloud's side
  // independently of the game.
  void PutRecord(const QVPlayer& p) {
    ASSERT_EQ(cloud.Console({"set", "users/" + cloud.uid(), PlayerRecordJson(p)}), 0);
  }

  // Constructed before SetUp runs, so it exists when Boot starts the game, and destroyed before
  // the base fixture's members.
  CloudFixture cloud;
};

TEST_F(CloudAccount, OneAccountStaysOnOneDevice) {
  const std::string uid = cloud.CreateVerifiedAccount();
  ASSERT_TRUE(cloud.SignIn(Stepper()));
  const int64_t second = kTicksPerMinute / 60;
  const std::string here = cloud.client().device();
  const std::string other(32, 'f');
  // Only a different device with a recent heartbeat blocks the sign-in. The optional answer
  // separates "called with false" from "never called", the result when there is no record.
  const struct {
    const char* what;
    std::optional<std::string> device;  // none: no record
    int64_t age;                        // seconds since the heartbeat; -1 for none
    std::optional<bool> answer;         // none: the callback is not called
  } cases[] = {
      {"another device 59 s ago", other, 59, true},
      {"another device 61 s ago", other, 61, false},
      {"another device without a heartbeat", other, -1, false},
      {"this device a moment ago", here, 1, false},
      {"no record", std::nullopt, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.device) {
      QVPlayer p;
      p.userID = uid;
      p.lastDevice = *c.device;
      // A negative age stores stamp 0, meaning no heartbeat. The 59 s row leaves about a second
      // for the check itself before the minute is up.
      p.lastSessionDate = c.age < 0 ? 0 : NowTicks() - c.age * second;
      PutRecord(p);
    } else {
      ASSERT_EQ(cloud.Console({"remove", "users/" + uid}), 0);
    }
    // Shared ownership keeps the result alive for the callback even if Run gives up while the
    // routine is still going.
    auto answer = std::make_shared<std::optional<bool>>();
    Run(controller().CheckIfLogged([answer](bool v) { *answer = v; }));
    EXPECT_EQ(*answer, c.answer);
  }
}

TEST_F(CloudAccount, LoadingAdoptsKeepsOrCreatesTheRecord) {
  const std::string uid = cloud.CreateVerifiedAccount();
  SystemManager& state = *SystemManager::i;
  QVPlayer cloudRecord;
  cloudRecord.userID = uid;
  cloudRecord.playedTime = 100.f;
  cloudRecord.crystals = 7.f;
  cloudRecord.username = "KIRA";
  engine::Time::SetTimeScale(0.f);  // the phone's play time stands still while the load decides
  // Crystals show which record won: 50 is the phone's, 7 the cloud's and 0 a new one. For the
  // account's own record the phone wins only when it played strictly longer, so 150 against 100
  // keeps 50 while 100 against 100 adopts 7. Another account's record never wins, even with 500.
  const struct {
    const char* what;
    std::optional<std::string> localId;
    float localPlayed;
    bool cloudHasRecord;
    float crystalsAfter;  // the record's in memory after the load
    float cloudCrystalsAfter;
  } cases[] = {
      {"own record, the phone played longer: kept", uid, 150.f, true, 50.f, 7.f},
      {"own record, the same play time: adopted", uid, 100.f, true, 7.f, 7.f},
      {"own record, the cloud played longer: adopted", uid, 50.f, true, 7.f, 7.f},
      {"another account's record on the phone: adopted", std::string(28, 'Z'), 500.f, true, 7.f, 7.f},
      {"a fresh phone: adopted", std::nullopt, 500.f, true, 7.f, 7.f},
      {"no cloud record, a fresh phone: its progress moves to the account", std::nullopt, 20.f, false, 50.f, 50.f},
      {"no cloud record, another account's phone: a new record", std::string(28, 'Z'), 20.f, false, 0.f, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting each case signed out makes the load run in a new session, not in one the previous
    // case had already made ready.
    cloud.client().SignOut();
    if (c.cloudHasRecord) {
      PutRecord(cloudRecord);
    } else {
      ASSERT_EQ(cloud.Console({"remove", "users/" + uid}), 0);
    }
    state.qvPlayer = QVPlayer();
    state.qvPlayer.userID = c.localId;
    state.qvPlayer.crystals = 50.f;
    // The live play time is held by SystemManager beside the record, so resetting the record above
    // does not reset it.
    state.playedTime = c.localPlayed;
    // Otherwise a message logged by an earlier case would satisfy the checks below.
    log.Clear();
    ASSERT_TRUE(cloud.SignIn(Stepper()));
    Run(controller().LoadUserData());
    EXPECT_TRUE(controller().RecordReady());
    EXPECT_FLOAT_EQ(state.qvPlayer.crystals, c.crystalsAfter);
    // In the kept row the cloud still holds 7: the load decides what is in memory and does not
    // push the phone's values up.
    EXPECT_EQ(Record("crystals"), FloatJson(c.cloudCrystalsAfter).dump());
    if (!c.cloudHasRecord) {
      EXPECT_TRUE(log.Contains("No data found - Creating new data"));
    }
    // Also covers the phone that held another account's record: the new record carries the
    // signed-in id, not the old one.
    EXPECT_EQ(Record("userID"), Json(uid).dump());
    // Both conditions hold only for the first row, the one where the phone's record is kept.
    if (c.crystalsAfter == 50.f && c.cloudHasRecord) {
      EXPECT_TRUE(log.Contains("LOAD FAIL - device has newer data"));
    }
  }
}

TEST_F(CloudAccount, AMalformedCloudRecordIsNeitherAdoptedNorReplaced) {
  const std::string uid = cloud.CreateVerifiedAccount();
  // Stored in valid form first, so that the wrongly typed name is the only thing the load can
  // object to.
  ASSERT_EQ(cloud.Console({"set", "users/" + uid, R"({"userID":")" + uid + R"(","crystals":1})"}), 0);
  // An operator's edit that the rules would refuse from a game: a name of the wrong type.
  ASSERT_EQ(cloud.Console({"set", "users/" + uid + "/username", "5"}), 0);
  // A value found nowhere in the cloud record, so both an adoption and an overwrite would be
  // visible.
  SystemManager::i->qvPlayer.crystals = 42.f;
  ASSERT_TRUE(cloud.SignIn(Stepper()));
  Run(controller().LoadUserData());
  EXPECT_FALSE(controller().RecordReady());
  EXPECT_FLOAT_EQ(SystemManager::i->qvPlayer.crystals, 42.f);
  EXPECT_EQ(Record("username"), "5");
  EXPECT_TRUE(log.Contains("is not a valid player record"));
  // Saves stay off for this sign-in.
  SystemManager::i->SaveData("crystals");
  // An absent write gives nothing to wait for, so the test allows a fixed span of real time for
  // the service and then of game time for the routines.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  StepFor(0.1);
  EXPECT_EQ(Record("crystals"), "1");
}

// The check compares play times strictly: phone 20 against cloud 10 writes, while 20 against 20
// and 20 against 30 do not.
TEST_F(CloudAccount, ASaveWritesOnlyWhenThePhoneHasPlayedLonger) {
  ASSERT_TRUE(cloud.SignInPlayer(Stepper()));
  SystemManager& state = *SystemManager::i;
  const struct {
    const char* what;
    float cloudPlayed;
    float phonePlayed;
    bool written;
  } cases[] = {
      {"the phone played longer", 10.f, 20.f, true},
      {"the same play time", 20.f, 20.f, false},
      {"the cloud played longer", 30.f, 20.f, false},
  };
  float crystals = 0.f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(cloud.Console({"set", "users/" + cloud.uid() + "/playedTime", FloatJson(c.cloudPlayed).dump()}), 0);
    const std::string before = Record("crystals");
    // Gives 1, 2 and 3 in turn, so a write that should have been refused would change the stored
    // value. After the first case the cloud stays at 1.
    state.qvPlayer.crystals = ++crystals;
    engine::Time::SetTimeScale(0.f);  // the phone's count stands still while the save decides
    state.playedTime = c.phonePlayed;
    Run(controller().SaveCrystals());
    // The flag holds the outcome of the latest save check.
    EXPECT_EQ(controller().canSave, c.written);
    EXPECT_EQ(Record("crystals"), c.written ? FloatJson(crystals).dump() : before);
    if (c.written) {
      // The play time is polled for, because it may reach the cloud after the crystals the routine
      // waited for.
      EXPECT_TRUE(cloud.Until([&] { return Record("playedTime") == FloatJson(c.phonePlayed).dump(); }, Stepper()));
    }
    // Undoes the freeze, so the next case signs and steps with running time.
    engine::Time::SetTimeScale(1.f);
  }
  // Signed out, a save started anyway writes nothing.
  cloud.client().SignOut();
  state.qvPlayer.crystals = 99.f;
  // Far above the cloud's 30, so the play time check would allow this save and only the missing
  // sign-in can stop it.
  state.playedTime = 1000.f;
  Run(controller().SaveCrystals());
  EXPECT_NE(Record("crystals"), FloatJson(99).dump());
}

TEST_F(CloudAccount, TheStoredTokenSignsInBySelfAndStartsPresence) {
  ASSERT_TRUE(cloud.SignInPlayer(Stepper()));
  // Stores the two halves of an automatic sign-in: the address in the settings and the token in a
  // file of its own.
  Run(controller().RememberSignIn(CloudFixture::kEmail));
  const auto token = engine::ReadWholeFile(CloudController::TokenFile());
  ASSERT_TRUE(token && !token->empty());
  EXPECT_EQ(engine::Settings::GetString("QVemail"), CloudFixture::kEmail);
  // Exact equality, so the file must be readable and writable by its owner and carry no permission
  // for anyone else.
  EXPECT_EQ(std::filesystem::status(CloudController::TokenFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // With the old stamp gone, the one awaited later can only come from a heartbeat after the
  // restart.
  ASSERT_EQ(cloud.Console({"remove", "users/" + cloud.uid() + "/lastSessionDate"}), 0);

  // A restart: the controller signs out, then signs in by itself 3 s later.
  runtime.DestroyAllImmediately();
  Boot();
  Frame();
  EXPECT_FALSE(controller().IsConnected());
  // Stops 0.2 s short of the delay, which shows that the sign-in waits for it.
  StepFor(CloudController::kAutoLogDelay - 0.2);
  EXPECT_FALSE(controller().IsConnected());
  ASSERT_TRUE(cloud.Until([&] { return controller().RecordReady(); }, Stepper()));
  // Presence: the device once, the heartbeat's stamp.
  ASSERT_TRUE(cloud.Until([&] { return Record("lastSessionDate") != "null"; }, Stepper()));
  EXPECT_EQ(Record("lastDevice"), Json(cloud.client().device()).dump());
  // Parsed straight to 64 bits, since the stamp is too large for a double to hold exactly.
  const int64_t stamp = Json::parse(Record("lastSessionDate")).get<int64_t>();
  // One tick is added because an age of zero counts as offline.
  EXPECT_TRUE(CheckIfOnline(stamp, NowTicks() + 1));
  // Neither the token nor the password may appear in any log line written during the whole flow.
  for (const auto& line : log.entries()) EXPECT_EQ(line.text.find(*token), std::string::npos) << line.text;
  for (const auto& line : log.entries()) EXPECT_EQ(line.text.find(CloudFixture::kPassword), std::string::npos);

  // Signing out forgets and revokes the token: the next start stays signed out.
  controller().ForgetSignIn();
  EXPECT_FALSE(engine::Settings::HasKey("QVemail"));
  EXPECT_FALSE(std::filesystem::exists(CloudController::TokenFile()));
  cloud.client().SignOut();
  // Replays the copy still in memory. Deleting the file would not make this fail, so the fault
  // shows that the service itself no longer accepts the token.
  auto again = cloud.client().SignInWithToken(CloudFixture::kEmail, *token);
  ASSERT_TRUE(cloud.Until([&] { return again->IsCompleted(); }, Stepper()));
  EXPECT_TRUE(again->IsFaulted());
}

TEST_F(CloudAccount, NoStoredSignInMeansNoAttempt) {
  // Each round lacks something an automatic sign-in needs: first both address and token, then only
  // the token.
  for (const char* email : {"", "kira@example.test"}) {
    SCOPED_TRACE(email);
    engine::Settings::SetString("QVemail", email);  // and no token file
    controller().AutoLog();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    StepFor(0.2);
    EXPECT_FALSE(controller().IsConnected());
  }
}

TEST_F(CloudAccount, SigningOutEndsTheSessionSoItsSavesAndHeartbeatStop) {
  ASSERT_TRUE(cloud.SignInPlayer(Stepper()));
  controller().StartUpdateCorroutines();
  // A heartbeat has to arrive first, or its later silence would prove nothing.
  ASSERT_TRUE(cloud.Until([&] { return Record("lastSessionDate") != "null"; }, Stepper()));
  cloud.client().SignOut();
  EXPECT_FALSE(controller().RecordReady());
  // Signed in again without a load: no save or mode publish writes yet.
  ASSERT_TRUE(cloud.SignIn(Stepper()));
  // Signing in is not enough; the record becomes ready only through a load in the new session.
  EXPECT_FALSE(controller().RecordReady());
  const std::string before = Record();
  // Puts the phone ahead of the cloud, so the play time check cannot be what holds the save back.
  SystemManager::i->playedTime += 100.f;
  SystemManager::i->qvPlayer.crystals = 77.f;
  SystemManager::i->SaveData("crystals");
  SystemManager::i->ChangePlayingMode(static_cast<int>(GameMode::Online));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  StepFor(0.2);
  // Comparing the entire record also catches a heartbeat left running from the old session, since
  // it would move lastSessionDate.
  EXPECT_EQ(Record(), before);
}

// ---- the account scene ----------------------------------------------------------------------

class AccountScene : public AccountScreens<CloudAccount> {
 protected:
  void Open() { OpenAccountScene(); }
  // Steps until `done` holds while the cloud answers.
  bool Until(const std::function<bool()>& done) { return cloud.Until(done, Stepper()); }
};

// One long walk through the scene in which every stage depends on the one before: register, verify
// by mail link, sign in, claim a name, reopen and sign out.
TEST_F(AccountScene, RegistrationVerificationSignInAndTheNameClaim) {
  Open();
  EXPECT_EQ(SystemManager::i->mode, GameMode::AccountMenu);
  EXPECT_TRUE(Shown("Login"));
  Tap("Account/Login/RegisterButton");
  ASSERT_TRUE(Shown("Register"));
  Type("Account/Register/Email", CloudFixture::kEmail);
  Type("Account/Register/Password", CloudFixture::kPassword);
  Type("Account/Register/PasswordVerify", "something else");
  Tap("Account/Register/RegisterButton");
  // A single frame is enough here, because the two passwords are compared without asking the
  // service.
  Frame();
  EXPECT_EQ(Warning(), "Password Does Not Match!");
  Type("Account/Register/PasswordVerify", CloudFixture::kPassword);
  Tap("Account/Register/RegisterButton");
  ASSERT_TRUE(Until([&] { return Shown("Login"); }));
  EXPECT_EQ(TextOf("Account/Confirm"),
            "Please check your email (+SPAM) and click the link to complete your registration.");
  EXPECT_FALSE(controller().IsConnected());

  // Before verifying: refused, signed out, no record.
  Type("Account/Login/Email", CloudFixture::kEmail);
  Type("Account/Login/Password", CloudFixture::kPassword);
  Tap("Account/Login/LoginButton");
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Email not verified. Please check your email.");
  EXPECT_FALSE(cloud.client().CurrentUser());

  // The link is taken from the service's outbox folder, where its mails are stored, and opened
  // through the console as the player would from the mail.
  const std::string link = testsupport::LastMailLink(services::cloud::OutboxFolder(cloud.folder()), "verify");
  ASSERT_EQ(cloud.Console({"open-link", link}), 0);
  Type("Account/Login/Email", CloudFixture::kEmail);
  Type("Account/Login/Password", "wrong password");
  Tap("Account/Login/LoginButton");
  // The wait relies on the previous warning being cleared before the answer comes; otherwise it
  // would end at once on the old text.
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Wrong Password");

  Type("Account/Login/Email", CloudFixture::kEmail);
  Type("Account/Login/Password", CloudFixture::kPassword);
  Tap("Account/Login/LoginButton");
  ASSERT_TRUE(Until([&] { return Shown("UserData"); }));
  EXPECT_TRUE(log.Contains("No data found - Creating new data"));
  const std::string uid = cloud.client().CurrentUser()->uid;
  EXPECT_EQ(cloud.Get("users/" + uid + "/userID"), Json(uid).dump());
  // Waited for separately, because the token may be stored after the panel has changed.
  EXPECT_TRUE(Until([&] { return std::filesystem::exists(CloudController::TokenFile()); }));

  // The name as typed comes back formatted; a bad name never becomes a path.
  Type("Account/UserData/Username", " kira zz99 x");
  // Spaces are dropped, letters raised and the rest cut at eight: " kira zz99 x" becomes KIRAZZ99X
  // and then KIRAZZ99.
  EXPECT_EQ(AccountManager::i->usernameField->text(), "KIRAZZ99");
  Type("Account/UserData/Username", "a.b");
  Tap("Account/UserData/SaveButton");
  Frame();
  EXPECT_EQ(Warning(), "Invalid Username");
  // Someone else holds "TAKEN".
  ASSERT_EQ(cloud.Console({"set", "usernames/TAKEN", Json(std::string(28, 'Q')).dump()}), 0);
  // Typed in lower case on purpose: formatting turns it into the key that is already held.
  Type("Account/UserData/Username", "taken");
  Tap("Account/UserData/SaveButton");
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Username Taken");
  Type("Account/UserData/Username", " kira zz99 ");
  Tap("Account/UserData/SaveButton");
  ASSERT_TRUE(Until([&] { return Shown("Final"); }));
  EXPECT_EQ(TextOf("Account/Final/Welcome"), "Welcome KIRAZZ99");
  // A claim is recorded twice, as the name pointing to the account and as the name inside the
  // account's record, and the two must agree.
  EXPECT_EQ(cloud.Get("usernames/KIRAZZ99"), Json(uid).dump());
  EXPECT_EQ(cloud.Get("users/" + uid + "/username"), "\"KIRAZZ99\"");

  // Reopening the scene while signed in goes straight to the welcome panel.
  Open();
  EXPECT_TRUE(Shown("Final"));

  Tap("Account/Final/SignOutButton");
  EXPECT_TRUE(Shown("Login"));
  EXPECT_FALSE(controller().IsConnected());
  EXPECT_FALSE(engine::Settings::HasKey("QVemail"));
  EXPECT_FALSE(std::filesystem::exists(CloudController::TokenFile()));
}

TEST_F(AccountScene, ErrorsOfEachFormGoToTheWarningLine) {
  Open();
  const struct {
    const char* what;
    const char* email;
    const char* password;
    const char* warning;
  } signIns[] = {
      {"no e-mail", "", "whatever1", "Missing Email"},
      {"no password", "a@b.test", "", "Missing Password"},
      {"a bad address", "kira@", "whatever1", "Invalid Email"},
      {"no such account", "nobody@example.test", "whatever1", "Account does not exist"},
  };
  for (const auto& c : signIns) {
    SCOPED_TRACE(c.what);
    Type("Account/Login/Email", c.email);
    Type("Account/Login/Password", c.password);
    Tap("Account/Login/LoginButton");
    ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
    EXPECT_EQ(Warning(), c.warning);
  }
  // Created only now, so that the first registration row meets an address already in use.
  cloud.CreateVerifiedAccount();
  const struct {
    const char* what;
    const char* email;
    const char* password;
    const char* warning;
  } registrations[] = {
      {"a taken address", CloudFixture::kEmail, "long enough", "Email Already In Use"},
      {"a short password", "new@example.test", "short", "Weak Password"},
      {"no e-mail", "", "long enough", "Missing Email"},
  };
  for (const auto& c : registrations) {
    SCOPED_TRACE(c.what);
    Tap("Account/Login/RegisterButton");
    Type("Account/Register/Email", c.email);
    Type("Account/Register/Password", c.password);
    // The same password goes in both fields, so the mismatch warning cannot hide the one expected.
    Type("Account/Register/PasswordVerify", c.password);
    Tap("Account/Register/RegisterButton");
    ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
    EXPECT_EQ(Warning(), c.warning);
    // Returns to the login panel, where the next row's first tap needs its button to be visible.
    Tap("Account/Register/BackButton");
  }
  // The reset mail: an unknown address, then the account's.
  Type("Account/Login/Email", "nobody@example.test");
  Tap("Account/Login/ForgotButton");
  // The address typed on the login form is carried over to the reset form.
  EXPECT_EQ(AccountManager::i->emailResetPassField->text(), "nobody@example.test");
  Tap("Account/ResetPassword/SendButton");
  ASSERT_TRUE(Until([&] { return !Warning().empty(); }));
  EXPECT_EQ(Warning(), "Account does not exist");
  Type("Account/ResetPassword/Email", CloudFixture::kEmail);
  Tap("Account/ResetPassword/SendButton");
  ASSERT_TRUE(Until([&] { return Shown("Login"); }));
  EXPECT_EQ(TextOf("Account/Confirm"), "Please check your email (+SPAM) and click the link to reset your password.");
  EXPECT_FALSE(testsupport::LastMailLink(services::cloud::OutboxFolder(cloud.folder()), "reset").empty());
}

TEST_F(AccountScene, TheStartMenuSaysWhetherSignedInAndTheFriendsScreenLeadsHere) {
  // Loads the scene anew on each call, so the line reflects the sign-in state at that moment. It
  // uses EXPECT because ASSERT cannot be used in a function that returns a value.
  const auto status = [&] {
    EXPECT_TRUE(scenes().LoadScene(1));
    Frame();
    return TextOf("StartMenu/Base/Account/Status");
  };
  EXPECT_EQ(status(), "Not signed in");
  ASSERT_TRUE(cloud.SignInPlayer(Stepper()));
  EXPECT_EQ(status(), "Signed in");
  cloud.client().SignOut();
  ASSERT_TRUE(scenes().LoadScene(8));
  Frame();
  Tap("Friends/Account");
  EXPECT_TRUE(StepUntil([&] { return activeScene() == 7; }));
}

TEST_F(AccountScene, TheQuickSignInPanelSignsInAndRegistersOnly) {
  Open();
  Tap("Account/Login/QuickButton");
  ASSERT_TRUE(Shown("QuickSignIn"));
  auto* quick = At("Account/QuickSignIn")->GetComponent<AuthManager>();
  ASSERT_TRUE(quick);
  const auto warning = [&] { return TextOf("Account/QuickSignIn/Warning"); };
  // Before the service check has answered, a press does nothing.
  if (!quick->auth) {
    // Runs only if the service check is still pending, since its timing is not fixed; the wait
    // below covers both cases.
    Type("Account/QuickSignIn/Email", "nobody@example.test");
    Type("Account/QuickSignIn/Password", "whatever1");
    Tap("Account/QuickSignIn/LoginButton");
    Frame();
  }
  ASSERT_TRUE(Until([&] { return quick->auth != nullptr; }));
  // Shows that the early press, if there was one, left no message behind.
  EXPECT_EQ(warning(), "");
  Tap("Account/QuickSignIn/RegisterButton");
  Frame();
  EXPECT_EQ(warning(), "Missing Username") << "before the passwords are compared";
  Type("Account/QuickSignIn/Username", "Kira");
  Type("Account/QuickSignIn/Email", CloudFixture::kEmail);
  Type("Account/QuickSignIn/Password", CloudFixture::kPassword);
  Type("Account/QuickSignIn/PasswordVerify", "other");
  Tap("Account/QuickSignIn/RegisterButton");
  Frame();
  EXPECT_EQ(warning(), "Password Does Not Match!");
  Type("Account/QuickSignIn/PasswordVerify", CloudFixture::kPassword);
  Tap("Account/QuickSignIn/RegisterButton");
  // The warning text is added to the failure message, so a refused registration says why the panel
  // never changed.
  ASSERT_TRUE(Until([&] { return Shown("Login"); })) << warning();
  ASSERT_TRUE(quick->User);
  EXPECT_EQ(cloud.client().CurrentUser()->displayName, "Kira");
  // Unverified: signed in with the service, yet no save or record (the game counts it signed out).
  EXPECT_FALSE(controller().IsConnected());
  Tap("Account/Login/QuickButton");
  Type("Account/QuickSignIn/Email", CloudFixture::kEmail);
  Type("Account/QuickSignIn/Password", "wrong password");
  Tap("Account/QuickSignIn/LoginButton");
  ASSERT_TRUE(Until([&] { return !warning().empty(); }));
  EXPECT_EQ(warning(), "Wrong Password");
  // Registration left the client signed in, so it is signed out first and the success below must
  // come from the button.
  cloud.client().SignOut();
  Type("Account/QuickSignIn/Password", CloudFixture::kPassword);
  Tap("Account/QuickSignIn/LoginButton");
  ASSERT_TRUE(Until([&] { return TextOf("Account/QuickSignIn/Confirm") == "Logged In"; })) << warning();
  EXPECT_EQ(warning(), "");
  // The name in the log is the one typed at registration, now coming from the account's display
  // name.
  EXPECT_TRUE(log.Contains("User signed in successfully: Kira (kira@example.test)"));
}

TEST(AccountTexts, MessagesByErrorKind) {
  using services::cloud::AuthError;
  // The two login texts differ only in the final exclamation mark, so the comparison has to be
  // exact.
  EXPECT_EQ(LoginMessage(AuthError::Unavailable, false), "Login Failed! Check your internet connection!");
  EXPECT_EQ(LoginMessage(AuthError::TooManyRequests, true), "Login Failed! Check your internet connection");
  EXPECT_EQ(RegisterMessage(AuthError::Unavailable), "Register Failed!");
  // The limit is eight characters, not bytes, and only plain letters are raised. In the accented
  // row the space goes first; a cut after eight bytes would then split the second ñ, which takes
  // two bytes in UTF-8.
  const struct {
    const char* typed;
    const char* formatted;
  } names[] = {
      {" kira zz99 ", "KIRAZZ99"}, {"abcdefghij", "ABCDEFGH"}, {"", ""}, {"ñandú ñandú", "ñANDúñAN"}, {"   ", ""}};
  for (const auto& n : names) EXPECT_EQ(FormatUsername(n.typed), n.formatted) << n.typed;
}

}  // namespace
}  // namespace vantor::testing
