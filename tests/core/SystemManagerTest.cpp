// Global state and start-up: the boot sequence and its timeline to the start menu, the record
// file at start-up (missing, loaded, unreadable), a second global state object, saving by part,
// mode changes, play time, quitting and the update panel.
#include "core/SystemManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/BootFixture.h"
#include "core/PlayerRecordFile.h"
#include "core/UpdateController.h"
#include "engine/nrbf/NrbfWriter.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/core/Time.h"
#include "frontend/PlayerCloudRecord.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Reads in binary so that contents compare byte for byte. A missing file gives an empty string
// rather than a failure, so callers that care check that it exists first.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// load the test goes on with whatever player the result holds, and the failure names the file.
QVPlayer ReadRecord(const fs::path& file) {
  PlayerRecordLoadResult loaded = LoadPlayerData(file);
  EXPECT_EQ(loaded.status, PlayerRecordLoadResult::Loaded) << file;
  return loaded.player;
}

// A record with a user name and several values that differ from each other, so a field that is
// lost or swapped on the way through the file shows in a comparison.
QVPlayer Kiro() {
  QVPlayer p;
  p.userID = "uid-42";
  p.username = "Kiro";
  p.playedTime = 120.f;
  p.crystals = 300.f;
  p.trophies = 4.f;
  p.characters.ren = 1;
  return p;
}

class BootStartUp : public BootFixture {
 protected:
  // Signs the test account in (its record loaded) or out; true when the controller agrees.
  bool SignedIn(bool wanted) {
    // Signing out is checked at once, without stepping a frame, while signing in needs frames to
    // run until the record is there.
    if (!wanted) {
      service.client().SignOut();
      return !CloudController::i->IsConnected();
    }
    // When the record is already loaded the first half is true and no second sign-in is started,
    // so repeated signed-in cases can call this freely.
    return CloudController::i->RecordReady() || service.SignInPlayer([&] { runtime.Step(kFrame); });
  }
  // Lets the cloud answer what was asked, stepping `frames` frames.
  void LetTheCloudAnswer(int frames = 1) {
    // The answer needs real time, which stepping frames does not give; the frames after it let the
    // game take the answer in. Game time moves on by `frames` frames only, not by the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int f = 0; f < frames; ++f) runtime.Step(kFrame);
  }
  std::string Cloud(const std::string& key) { return service.Get("users/" + service.uid() + "/" + key); }
  // The cloud record without its play time (which the previous save's follow-up may still write).
  services::cloud::Json RecordWithoutPlayTime() {
    services::cloud::Json j = services::cloud::Json::parse(service.Get("users/" + service.uid()));
    // The record may parse to something other than an object, and erasing by key makes sense only
    // on an object.
    if (j.is_object()) j.erase("playedTime");
    return j;
  }
  // Compares JSON text, not parsed values, so `json` has to be in the form that dump() produces.
  // Frames keep running while it polls.
  bool CloudReaches(const std::string& key, const std::string& json) {
    return service.Until([&] { return Cloud(key) == json; }, [&] { runtime.Step(kFrame); });
  }
  CloudFixture service;
  std::string fadeState() { return LevelChanger::i->animator->GetCurrentStateInfo(0).name; }
};

TEST_F(BootStartUp, RunsItsStepsInOrderAndFadesToTheStartMenuThreeSecondsIn) {
  const QVPlayer saved = Kiro();
  // The record has to be on disk before Boot(), because start-up is when it is read.
  ASSERT_TRUE(SavePlayerData(saved, recordFile()));
  std::vector<std::pair<double, int>> changes;
  // Added before Boot() so that the boot scene's own activation is recorded as the first change
  // and the start menu's as the second.
  scenes().activeSceneChanged.AddListener([&](int, int scene) { changes.emplace_back(now(), scene); });
  ASSERT_EQ(service.Console({"set-version", "1.6"}), 0);  // this build is 1.0

  Boot();
  SystemManager* state = SystemManager::i.get();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->qvPlayer, saved);
  EXPECT_EQ(state->mode, GameMode::StartMenu);
  EXPECT_FLOAT_EQ(state->playedTime, 120.f);
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(log.Contains("Player record loaded from " + recordFile().string() + " (user Kiro)"));
  EXPECT_TRUE(log.Contains("Scene 0 (boot) active"));

  // A point in game time and what must hold there. The moments share one run whose clock does not
  // go back, so they must be listed in ascending order.
  struct Moment {
    double at;
    const char* what;
    std::function<void()> check;
  };
  const std::vector<Moment> timeline = {
      {0.45, "no version check yet", [&] {
         // Waiting here gives a request sent too early the time to be answered. Without it a false
         // flag could just mean that the answer was still on its way. With the next moment this
         // places the check at about half a second.
         LetTheCloudAnswer();
         EXPECT_FALSE(state->newUpdate);
       }},
      {0.55, "version check answered", [&] {
         LetTheCloudAnswer();
         EXPECT_TRUE(state->newUpdate);
       }},
      {2.95, "still in the boot scene", [&] {
         // The pair of moments at 2.95 and 3.05 brackets the three-second mark: nothing has begun
         // just before it, and the fade is running just after it.
         EXPECT_EQ(activeScene(), 0);
         EXPECT_FALSE(changing());
         EXPECT_EQ(fadeState(), "Clear");
       }},
      {3.05, "fading out towards scene 1", [&] {
         EXPECT_TRUE(changing());
         EXPECT_EQ(LevelChanger::i->levelToLoad, 1);
         EXPECT_EQ(fadeState(), "FadingOut");
         // The load must wait for the fade-out to end, otherwise the player would see the scene
         // being swapped.
         EXPECT_FALSE(LoadingScreen::i->asyncOperation);
       }},
      {3.95, "the fade-out takes its second", [&] { EXPECT_FALSE(LoadingScreen::i->asyncOperation); }},
      {4.05, "loading scene 1 behind the counter", [&] {
         EXPECT_TRUE(LoadingScreen::i->asyncOperation);
         EXPECT_TRUE(LoadingScreen::i->bg->enabled());
         // The old scene stays active while the new one loads behind the loading screen.
         EXPECT_EQ(activeScene(), 0);
       }},
      {5.2, "start menu active and fading in", [&] {
         EXPECT_EQ(activeScene(), 1);
         EXPECT_FALSE(changing());
         EXPECT_FALSE(LoadingScreen::i->asyncOperation);
         EXPECT_FALSE(LoadingScreen::i->bg->enabled());
         EXPECT_EQ(LoadingScreen::i->progress->text, "");
         EXPECT_EQ(fadeState(), "FadingIn");
       }},
  };
  for (const Moment& m : timeline) {
    StepTo(m.at);
    SCOPED_TRACE(m.what);
    m.check();
  }
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].second, 1);
  // 3 s, the 1 s fade-out, then the counter's run to 99 (about 44 steps of 0.02 s).
  EXPECT_GT(changes[1].first, 4.8);
  // 3 + 1 + 44 x 0.02 gives 4.88 s, which sits between the two bounds.
  EXPECT_LT(changes[1].first, 5.0);
  EXPECT_TRUE(log.Contains("Scene 1 (startmenu) active"));
  // Play time goes on from the saved 120 s instead of starting at zero, so after 5.2 s it is about
  // 125.2.
  EXPECT_NEAR(state->playedTime, 120.f + 5.2f, 0.02f);
  EXPECT_EQ(state->mode, GameMode::StartMenu);
}

TEST_F(BootStartUp, ASecondGlobalStateObjectRemovesItselfAndTheFirstKeepsItsState) {
  Boot();
  SystemManager* first = SystemManager::i.get();
  // These values differ from what start-up sets, so a copy that took over or ran start-up again
  // would show.
  first->qvPlayer.crystals = 55.f;
  first->mode = GameMode::Online;
  StepFor(1.0);
  const float played = first->playedTime;
  // The first boot has no record file and logs that. Clearing the log leaves only what the second
  // load writes.
  log.Clear();

  // Loading the boot scene again creates a second copy of its objects beside those that survived
  // from the first load.
  ASSERT_TRUE(scenes().LoadScene(0));
  runtime.Step(kFrame);

  EXPECT_EQ(SystemManager::i.get(), first);
  EXPECT_EQ(runtime.FindObjectsOfType<SystemManager>().size(), 1u);
  EXPECT_EQ(runtime.FindObjectsOfType<LevelChanger>().size(), 1u);
  EXPECT_EQ(runtime.FindObjectsOfType<LoadingScreen>().size(), 1u);
  EXPECT_EQ(runtime.FindObjectsOfType<CloudController>().size(), 1u);
  EXPECT_EQ(runtime.FindObjectsOfType<OnlineManager>().size(), 1u);
  // At least one line for each of the five classes counted above; other objects may log the same
  // text.
  EXPECT_GE(log.Count("Instance already exists, destroying object!"), 5u);
  // The copy did nothing else: no second record load, no second start-up.
  EXPECT_FALSE(log.Contains("No player record"));
  EXPECT_FLOAT_EQ(first->qvPlayer.crystals, 55.f);
  EXPECT_EQ(first->mode, GameMode::Online);
  // One frame has run since `played` was taken, so exactly one frame may be added. A larger gain
  // would mean that time was counted twice.
  EXPECT_NEAR(first->playedTime, played + kFrame, 1e-4f);
}

TEST_F(BootStartUp, PlayTimeFollowsTheScaledClock) {
  struct Case {
    float timeScale;
    float expected;  // seconds played over one real second
  };
  Boot();
  SystemManager* state = SystemManager::i.get();
  for (const Case& c : std::vector<Case>{{1.f, 1.f}, {0.f, 0.f}, {1.4f, 1.4f}, {1.15f, 1.15f}}) {
    SCOPED_TRACE(c.timeScale);
    engine::Time::SetTimeScale(c.timeScale);
    // Play time keeps adding up over the cases, so each measures its own gain. At scale 0, a
    // paused game, the gain must be zero.
    const float before = state->playedTime;
    StepFor(1.0);
    EXPECT_NEAR(state->playedTime - before, c.expected, 1e-3f);
  }
}

TEST_F(BootStartUp, SaveDataWritesTheFileAndSendsOnlyTheNamedPartWhileSignedIn) {
  struct Case {
    std::string part;
    std::optional<std::string> cloudKey;  // the cloud record's member it writes, if any
  };
  // The last three rows must leave the cloud record alone: the survival record goes to the file
  // only, part names are case-sensitive, and an empty name selects no part.
  const std::vector<Case> cases = {
      {"crystals", "crystals"}, {"trophies", "trophies"}, {"characters", "characters"},
      {"stages", "stages"},     {"survivalRecord", {}},   {"Crystals", {}},
      {"", {}},
  };
  Boot();
  runtime.Step(kFrame);
  SystemManager* state = SystemManager::i.get();
  // Grows through both passes and is never reset, so the 14 saves use the values 1 to 14 and a
  // value left from an earlier save cannot pass for the new one.
  float stamp = 0.f;
  // Signed in first, so the signed-out pass can show that the cloud record stays as it was.
  for (bool signedIn : {true, false}) {
    ASSERT_TRUE(SignedIn(signedIn));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.part + (signedIn ? " signed in" : " signed out"));
      // Lets the previous save's writes arrive before the snapshot; a late one would look like a
      // change made by this case.
      LetTheCloudAnswer(2);
      const services::cloud::Json before = RecordWithoutPlayTime();
      stamp += 1.f;
      // No frame runs between here and the save, so the play time that is written can be compared
      // with this exact value.
      state->playedTime = 1000.f + stamp;
      // Every part gets a new value, so a write of the wrong part shows.
      state->qvPlayer.crystals = stamp;
      state->qvPlayer.trophies = stamp;
      state->qvPlayer.survivalRecord = stamp;
      state->qvPlayer.characters.aura = static_cast<int>(stamp);
      state->qvPlayer.stages.stage1 = static_cast<int>(stamp);

      state->SaveData(c.part);

      // The file is checked for every part, even an unknown or empty one: the part name limits
      // what goes to the cloud, while the file gets the whole record.
      const QVPlayer written = ReadRecord(recordFile());
      EXPECT_FLOAT_EQ(written.crystals, stamp);
      EXPECT_FLOAT_EQ(written.playedTime, 1000.f + stamp);
      // Only the manager's own counter was set above, so this shows that saving copies it into the
      // record.
      EXPECT_FLOAT_EQ(state->qvPlayer.playedTime, 1000.f + stamp);
      if (signedIn && c.cloudKey) {
        // Characters and stages are stored as objects built from their flags, the other two parts
        // as plain numbers.
        const std::string expected = *c.cloudKey == "characters" ? CharacterFlagsJson(state->qvPlayer.characters).dump()
                                     : *c.cloudKey == "stages"   ? StageFlagsJson(state->qvPlayer.stages).dump()
                                                                 : FloatJson(stamp).dump();
        EXPECT_TRUE(CloudReaches(*c.cloudKey, expected));
      } else {
        // That nothing was sent can only be shown by waiting and comparing the rest of the record
        // with the snapshot.
        LetTheCloudAnswer(3);
        EXPECT_EQ(RecordWithoutPlayTime(), before);
      }
    }
  }
}

TEST_F(BootStartUp, ChangePlayingModeSetsTheModeAndPublishesItOnlyWhileSignedIn) {
  // The rows run in order on one manager, so an ignored request expects the mode that the row
  // before it left: 10 and -1 both stay on Online, set by the 4.
  struct Case {
    int requested;
    bool signedIn;
    GameMode expectedMode;
    bool published;
  };
  const std::vector<Case> cases = {
      {2, false, GameMode::Tournament, false},
      {4, true, GameMode::Online, true},
      {10, true, GameMode::Online, false},  // not a mode: ignored
      {-1, true, GameMode::Online, false},
      {7, true, GameMode::FriendsMenu, true},
      {1, false, GameMode::Survival, false},
  };
  Boot();
  runtime.Step(kFrame);
  service.CreateVerifiedAccount();
  SystemManager* state = SystemManager::i.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    ASSERT_TRUE(SignedIn(c.signedIn));
    const std::string before = Cloud("playingMode");
    state->ChangePlayingMode(c.requested);
    EXPECT_EQ(state->mode, c.expectedMode);
    if (c.published) {
      // The mode is published by name as a JSON string, so the expected text includes the quotes,
      // as in "Online".
      EXPECT_TRUE(CloudReaches("playingMode", services::cloud::Json(std::string(GameModeName(c.expectedMode))).dump()));
    } else {
      LetTheCloudAnswer(3);
      EXPECT_EQ(Cloud("playingMode"), before);
    }
  }
  // One warning each for 10 and -1. Valid modes chosen while signed out are not published, but
  // they raise no warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not a game mode"), 2u);
  EXPECT_EQ(GameModeName(GameMode::Tournament), "Tournament");
  EXPECT_EQ(GameModeFromName("Spectator"), GameMode::Spectator);
}

TEST_F(BootStartUp, QuittingLeavesTheRoomThenDisconnectsAndSavesNothing) {
  struct Case {
    bool connected;
    bool inRoom;
    Strings expected;
  };
  const std::vector<Case> cases = {
      {false, false, {}},
      {true, false, {"Disconnect"}},
      {true, true, {"LeaveRoom(inactive)", "Disconnect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.connected) + std::to_string(c.inRoom));
    engine::Runtime quitting;
    ASSERT_TRUE(quitting.GetSystem<engine::SceneManager>().LoadScene(0));
    // Set after the scene has loaded, so each case quits from its own connection state.
    client.Reset(c.connected, c.inRoom);
    quitting.Quit();
    // Comparing the whole list checks the order too: the room is left while the connection is
    // still there.
    EXPECT_EQ(client.requests, c.expected);
    EXPECT_FALSE(fs::exists(recordFile()));
  }
}

TEST_F(BootStartUp, UpdatePanelStaysOnlyWhenANewerVersionWasFound) {
  for (bool newUpdate : {false, true}) {
    SCOPED_TRACE(newUpdate);
    engine::Runtime menu;
    ASSERT_TRUE(menu.GetSystem<engine::SceneManager>().LoadScene(0));
    // Set before the panel exists, because its controller acts on the flag in its first frames.
    SystemManager::i->newUpdate = newUpdate;
    engine::Ref<engine::Object> panel = menu.CreateObject("UpdatePanel");
    panel->AddComponent<UpdateController>();
    menu.StepFrames(2);
    // The reference turns empty once its object is destroyed, so this asks whether the panel is
    // still there.
    EXPECT_EQ(static_cast<bool>(panel), newUpdate);
    EXPECT_EQ(SystemManager::i->newUpdate, newUpdate);
  }
}

// --- the record file at start-up --------------------------------------------------------------

struct RecordCase {
  const char* name;
  // Fills the test's own folder before Boot(), so start-up finds the file in the state the case
  // describes.
  std::function<void(const testsupport::TempDir&)> prepare;
  // Empty when no record could be read; the run must then start with a default QVPlayer.
  std::optional<QVPlayer> loaded;  // the record the run starts with when the file is read
  Strings logged;                  // lines that must appear (the data folder replaces {dir})
  // Looked up as written, without filling in {dir}.
  Strings absentLines;
  std::vector<std::pair<std::string, std::string>> filesAfter;  // name, content ("" for a folder)
  // Checked after start-up but before the first save, which creates player.save again.
  Strings absentFiles;
};

// Replaces every {dir}, so "{dir}/player.save" becomes the full path in the temporary folder. Each
// search starts again from the front, so the folder's path must not contain {dir} itself.
std::string Fill(std::string text, const fs::path& dir) {
  const std::string key = "{dir}";
  for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), dir.string());
  return text;
}

// Goes through the game's own writer, so the cases follow the record format when it changes.
std::string RecordBytes(const QVPlayer& p) {
  std::vector<uint8_t> bytes = WritePlayerRecord(p);
  return std::string(bytes.begin(), bytes.end());
}

// A well-formed stream of another class, with members a player record also has.
std::string ForeignRecordBytes() {
  using engine::nrbf::BinaryType;
  // The ids tie the stream together: the header names object 1 as the root, the class record is
  // object 1 and points to library 2, and the string takes the unused id 3.
  engine::nrbf::Writer w;
  w.Header(1);
  w.Library(2, "Other.Program, Version=1.0.0.0");
  const engine::nrbf::MemberDef members[] = {{.name = "username", .type = BinaryType::String}};
  w.ClassWithMembersAndTypes(1, "Other.Program.Settings", members, 2);
  w.ObjectString(3, "Kiro");
  w.MessageEnd();
  return std::string(w.bytes().begin(), w.bytes().end());
}

// Has no user name but a crystal count, so the record that was loaded can still be told from a new
// one.
QVPlayer Nameless() {
  QVPlayer p;
  p.crystals = 12.f;
  return p;
}

// Wherever the file cannot be read, its content must survive under player.save.unreadable-N and
// the name player.save must be free again. The readable rows keep their file in place.
const RecordCase kRecordCases[] = {
    {"NoFile", [](const testsupport::TempDir&) {}, std::nullopt,
     {"No player record at {dir}/player.save: starting with a new record"}, {"unreadable"}, {}, {"player.save"}},
    {"RecordWithUserName", [](const testsupport::TempDir& d) { d.Write("player.save", RecordBytes(Kiro())); },
     Kiro(), {"Player record loaded from {dir}/player.save (user Kiro)"}, {}, {}, {}},
    {"RecordWithoutUserName", [](const testsupport::TempDir& d) { d.Write("player.save", RecordBytes(Nameless())); },
     Nameless(), {"Player record loaded from {dir}/player.save"}, {"(user"}, {}, {}},
    {"BytesThatAreNotARecord", [](const testsupport::TempDir& d) { d.Write("player.save", "not a record"); },
     std::nullopt,
     {"Unreadable player record kept aside as {dir}/player.save.unreadable-1; starting with a new record"}, {},
     {{"player.save.unreadable-1", "not a record"}}, {"player.save"}},
    {"TruncatedRecord",
     [](const testsupport::TempDir& d) { d.Write("player.save", RecordBytes(Kiro()).substr(0, 40)); },
     std::nullopt, {"kept aside as {dir}/player.save.unreadable-1"}, {}, {{"player.save.unreadable-1", RecordBytes(Kiro()).substr(0, 40)}},
     {"player.save"}},
    {"RecordOfAnotherClass", [](const testsupport::TempDir& d) { d.Write("player.save", ForeignRecordBytes()); },
     std::nullopt,
     {"Unreadable player record kept aside as {dir}/player.save.unreadable-1; starting with a new record",
      "expected a QVPlayer record, found another class"},
     {}, {{"player.save.unreadable-1", ForeignRecordBytes()}}, {"player.save"}},
    {"EarlierFileAlreadyKeptAside",
     [](const testsupport::TempDir& d) {
       // With number 1 taken, the new file has to become number 2, and the older one must keep its
       // content.
       d.Write("player.save.unreadable-1", "older");
       d.Write("player.save", "newer");
     },
     std::nullopt, {"kept aside as {dir}/player.save.unreadable-2"}, {},
     {{"player.save.unreadable-1", "older"}, {"player.save.unreadable-2", "newer"}}, {"player.save"}},
    {"FolderInPlaceOfTheFile",
     [](const testsupport::TempDir& d) { fs::create_directories(d.path() / "player.save" / "inner"); },
     std::nullopt, {"kept aside as {dir}/player.save.unreadable-1"}, {}, {{"player.save.unreadable-1", ""}},
     {"player.save"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordCase. Failures then print the case name instead of raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class BootRecordFile : public BootFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BootRecordFile, StartsWithTheRightRecordAndStillReachesTheStartMenu) {
  const RecordCase& c = GetParam();
  c.prepare(dir);
  Boot();
  SystemManager* state = SystemManager::i.get();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->qvPlayer, c.loaded.value_or(QVPlayer()));
  for (const std::string& line : c.logged) EXPECT_TRUE(log.Contains(Fill(line, dir.path()))) << Fill(line, dir.path());
  for (const std::string& line : c.absentLines) EXPECT_FALSE(log.Contains(line)) << line;
  for (const auto& [file, content] : c.filesAfter) {
    ASSERT_TRUE(fs::exists(dir / file)) << file;
    // Empty content marks a folder, for which being there is enough.
    if (!content.empty()) {
      EXPECT_EQ(ReadFile(dir / file), content) << file;
    }
  }
  for (const std::string& file : c.absentFiles) EXPECT_FALSE(fs::exists(dir / file)) << file;

  // The scene change comes just before 5 s, so 6 s leaves some room. Waiting for the change to end
  // as well keeps the save below out of a running transition.
  EXPECT_TRUE(StepUntil([&] { return activeScene() == 1 && !changing(); }, 6.0));

  // The first save writes a fresh record file and leaves what was kept aside as it was.
  state->qvPlayer.crystals += 1.f;
  state->SaveData("crystals");
  EXPECT_EQ(ReadRecord(recordFile()).crystals, state->qvPlayer.crystals);
  for (const auto& [file, content] : c.filesAfter) {
    if (!content.empty()) {
      EXPECT_EQ(ReadFile(dir / file), content) << file;
    }
  }
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BootRecordFile, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor::testing

namespace vantor::testing {
namespace {

TEST_F(BootStartUp, AnUnreadableRecordThatCannotBeMovedAsideIsNeverOverwritten) {
  dir.Write("player.save", "not a record");
  // Takes every name that start-up tries when it moves a file aside. If the search is ever made to
  // go past 1000, this loop has to grow with it, or the file would be moved after all.
  for (int n = 1; n <= 1000; ++n) dir.Write("player.save.unreadable-" + std::to_string(n), "taken");
  Boot();
  SystemManager* state = SystemManager::i.get();
  EXPECT_EQ(state->qvPlayer, QVPlayer());
  // The manager keeps this state for the whole run, and SaveData must respect it.
  EXPECT_FALSE(state->recordFileWritable());
  EXPECT_TRUE(log.Contains("could not be moved aside"));
  state->qvPlayer.crystals = 9.f;
  state->SaveData("crystals");
  // The save above changed crystals and still left the file untouched, since these bytes are the
  // only copy of the player's record.
  EXPECT_EQ(ReadFile(recordFile()), "not a record");
  // A record file that cannot be written must not stop the game from reaching the start menu.
  EXPECT_TRUE(StepUntil([&] { return activeScene() == 1 && !changing(); }, 6.0));
}

}  // namespace
}  // namespace vantor::testing
