// App facilities headless: every request is recorded; shares and permission questions are
// answered by the headless policy or later; handlers replace the headless behaviour; the device
// id is made once and kept in the data folder; screen, quality and frame-rate settings.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Facilities and the data folder are reached through static calls, so state from one test would
// leak into the next. Both are therefore set up before and put back after each test.
class AppFacilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Facilities::Reset();
    // The device id file ends up under the temporary folder. Only the path is set here; a test
    // that writes a file there itself has to create the folder first.
    DataFolder::SetPath(dir.path() / "data");
  }
  void TearDown() override {
    Facilities::Reset();
    DataFolder::SetPath({});
  }
  testsupport::TempDir dir;
};

struct AddressCase {
  std::string address;
  bool accepted;
};

TEST_F(AppFacilitiesTest, OpenUrlRecordsValidAddressesAndRefusesOthers) {
  const std::vector<AddressCase> cases = {
      {"https://example.org/game", true},
      {"http://example.org/?q=1&x=2", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:team@example.org", true},
      {"", false},
      {"example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nnext", false},
      {"https://" + std::string(Application::kMaxAddressLength, 'a'), false},
  };
  LogCapture log;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // The address is cut to 40 characters to keep the failure message readable for the overlong
    // row.
    EXPECT_EQ(Application::OpenURL(c.address), c.accepted) << c.address.substr(0, 40);
    if (c.accepted) expected.push_back(c.address);
  }
  EXPECT_EQ(Facilities::openedAddresses(), expected);
  // One warning per refused row; a new refused row above raises this number.
  EXPECT_EQ(log.Count(LogLevel::Warning, "OpenURL refused"), 7u);

  std::vector<std::string> handled;
  // An installed handler receives the address, and the address is still added to the record.
  Facilities::SetOpenUrlHandler([&](const std::string& a) { handled.push_back(a); });
  Application::OpenURL("https://example.org/store");
  EXPECT_EQ(handled, std::vector<std::string>{"https://example.org/store"});
  EXPECT_EQ(Facilities::openedAddresses().back(), "https://example.org/store");
}

TEST_F(AppFacilitiesTest, ShareIsRecordedAndReportsBack) {
  std::vector<ShareResult> results;
  auto done = [&](ShareResult r) { results.push_back(r); };
  Application::Share("Use this code to play with me 1234", "Play with me!", {}, done);
  ASSERT_EQ(Facilities::shareRequests().size(), 1u);
  EXPECT_EQ(Facilities::shareRequests()[0].subject, "Play with me!");
  EXPECT_EQ(Facilities::shareRequests()[0].text, "Use this code to play with me 1234");
  EXPECT_EQ(results, std::vector<ShareResult>{ShareResult::Shared}) << "headless: answered at once";

  // With no headless answer set, a share stays pending and its callback waits until
  // AnswerPendingShares is called.
  Facilities::SetHeadlessShareResult(std::nullopt);
  Application::Share("Hey check this game!", "Awesome Game!", "https://example.org", done);
  EXPECT_EQ(results.size(), 1u) << "no answer yet";
  EXPECT_EQ(Facilities::pendingShareCount(), 1u);
  Facilities::AnswerPendingShares(ShareResult::Cancelled);
  EXPECT_EQ(results.back(), ShareResult::Cancelled);
  EXPECT_EQ(Facilities::pendingShareCount(), 0u);

  // The handler must report through finish. The share below passes an empty url, so Failed can
  // only come from this lambda, as the previous result was Cancelled.
  Facilities::SetShareHandler([](const ShareRequest& r, std::function<void(ShareResult)> finish) {
    finish(r.url.empty() ? ShareResult::Failed : ShareResult::Shared);
  });
  Application::Share("text", "subject", {}, done);
  EXPECT_EQ(results.back(), ShareResult::Failed);
  EXPECT_EQ(Facilities::shareRequests().size(), 3u);

  // One character over the limit is enough for refusal. A refused share is not recorded, so the
  // count stays at 3: one answered at once, one held pending and one given to the handler.
  Application::Share(std::string(Application::kMaxShareLength + 1, 'x'), "s", {}, done);
  EXPECT_EQ(results.back(), ShareResult::Failed) << "an oversized share is refused";
  EXPECT_EQ(Facilities::shareRequests().size(), 3u);
}

// Counts the calls instead of setting a flag, so that a second OnQuit would show.
struct QuitWatcher : Component {
  int quits = 0;
  void OnQuit() override { ++quits; }
};

TEST_F(AppFacilitiesTest, QuitAsksTheRuntimeOrTheInstalledHandler) {
  Runtime runtime;
  auto* watcher = runtime.CreateObject("Watcher")->AddComponent<QuitWatcher>();
  // Quit is given no runtime, so it has to reach the live one by itself. OnQuit has already run
  // when it returns; no frame is stepped in between.
  Application::Quit();
  EXPECT_EQ(Facilities::quitCount(), 1);
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_EQ(watcher->quits, 1);

  int handled = 0;
  // With a handler installed the request is still counted, but OnQuit is not sent again: quitCount
  // goes to 2 while the watcher stays at 1.
  Facilities::SetQuitHandler([&] { ++handled; });
  Application::Quit();
  EXPECT_EQ(Facilities::quitCount(), 2);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(watcher->quits, 1);
}

TEST_F(AppFacilitiesTest, MicrophonePermissionQuestionsAndAnswers) {
  std::vector<std::string> calls;
  PermissionCallbacks cb;
  // Each callback adds its own word to one shared list, so the list shows both which callback ran
  // and in what order.
  cb.granted = [&](const std::string& p) { calls.push_back(p + " granted"); };
  cb.denied = [&](const std::string& p) { calls.push_back(p + " denied"); };
  cb.deniedAndDontAskAgain = [&](const std::string& p) { calls.push_back(p + " never"); };

  EXPECT_FALSE(Application::HasMicrophonePermission());
  Facilities::SetHeadlessPermissionAnswer(std::nullopt);
  Application::RequestMicrophonePermission(cb);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Facilities::pendingPermissionCount(), 1u);
  Facilities::AnswerPendingPermissions(PermissionAnswer::Denied);
  // A denial does not block later questions. This one becomes pending again, and even after
  // DeniedAndDontAskAgain the next request is asked and can be granted.
  Application::RequestMicrophonePermission(cb);
  Facilities::AnswerPendingPermissions(PermissionAnswer::DeniedAndDontAskAgain);
  EXPECT_FALSE(Application::HasMicrophonePermission());

  Facilities::SetHeadlessPermissionAnswer(PermissionAnswer::Granted);
  Application::RequestMicrophonePermission(cb);
  EXPECT_TRUE(Application::HasMicrophonePermission());
  // This is the fourth recorded request, although permission is already granted. It has no
  // callbacks, so calls holds three entries against four requests.
  Application::RequestMicrophonePermission({});  // no callbacks at all is fine
  EXPECT_EQ(calls, (std::vector<std::string>{"Microphone denied", "Microphone never", "Microphone granted"}));
  EXPECT_EQ(Facilities::permissionRequests().size(), 4u);

  // Starts the handler part afresh, without the grant and the headless answer set above.
  Facilities::Reset();
  Facilities::SetPermissionHandler([](const std::string&, std::function<void(PermissionAnswer)> answer) {
    answer(PermissionAnswer::Denied);
  });
  calls.clear();
  Application::RequestMicrophonePermission(cb);
  EXPECT_EQ(calls, std::vector<std::string>{"Microphone denied"});
}

TEST_F(AppFacilitiesTest, DeviceIdIsStableAndKeptInTheDataFolder) {
  const std::string first = Application::deviceUniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  // Lower-case hex digits only. The line end that follows the id in the file is not part of the
  // returned value.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Application::deviceUniqueIdentifier(), first);

  auto stored = ReadWholeFile(DataFolder::Path() / "device-id");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, first + "\n");

  // A new run (no cached id) reads the same id back.
  Facilities::Reset();
  EXPECT_EQ(Application::deviceUniqueIdentifier(), first);

  // Another data folder is another installation.
  DataFolder::SetPath(dir.path() / "other");
  // There is no Reset before this call, so an id cached for the first folder must not be returned
  // once the path has changed. Going back to the first folder must give its stored id again.
  const std::string second = Application::deviceUniqueIdentifier();
  EXPECT_NE(second, first);
  DataFolder::SetPath(dir.path() / "data");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), first);
}

TEST_F(AppFacilitiesTest, ADamagedDeviceIdFileIsReplaced) {
  std::filesystem::create_directories(dir.path() / "data");
  // Empty, wrong characters, capitals and too short. The third has the right length and is still
  // refused, because the digits must be lower case.
  for (const char* damaged : {"", "not an id", "0123456789ABCDEF0123456789ABCDEF", "0123"}) {
    SCOPED_TRACE(damaged);
    // Drops the id cached in the previous round; otherwise the damaged file would not be read.
    Facilities::Reset();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // id is asked for.
    std::ofstream(dir.path() / "data" / "device-id") << damaged;
    LogCapture log;
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, damaged);
    EXPECT_EQ(log.Count(LogLevel::Warning, "device id"), 1u);
    // Forces a read from disk, which shows that the replacement was written and not just held in
    // memory.
    Facilities::Reset();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id) << "the new id was kept";
  }
}

TEST_F(AppFacilitiesTest, ScreenResolutionsAreRecordedAndChecked) {
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1920, 1080, 60}));
  LogCapture log;
  Screen::SetResolution(960, 540, true);
  // Zero and one above kMaxSize are both refused with a warning. They leave the size at 960 by 540
  // and are not recorded, hence one request and two warnings.
  Screen::SetResolution(0, 540, true);
  Screen::SetResolution(960, Screen::kMaxSize + 1, false);
  EXPECT_EQ(Screen::width(), 960);
  EXPECT_EQ(Screen::height(), 540);
  EXPECT_TRUE(Screen::fullScreen());
  ASSERT_EQ(Facilities::resolutionRequests().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 2u);

  // A new display size changes the list of resolutions, whose last entry is the display itself,
  // but not a size set through SetResolution.
  Screen::SetDisplay(1280, 720);
  EXPECT_EQ(Screen::width(), 960) << "a size the game chose stays";
  auto list = Screen::resolutions();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), (Resolution{1280, 720, 60}));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_LE(list[i].width, 1280);
    EXPECT_LE(list[i].height, 720);
    if (i > 0) {
      // Strictly rising pixel counts also rule out duplicates. The check starts at the second
      // entry because i - 1 would wrap round at zero.
      EXPECT_LT(list[i - 1].width * list[i - 1].height, list[i].width * list[i].height);
    }
  }
}

TEST_F(AppFacilitiesTest, QualityVerticalSyncAndFrameRate) {
  EXPECT_EQ(QualitySettings::names().size(), 4u);
  // Four names give levels 0 to 3, so 7 and -1 are ignored and level 1 stays.
  QualitySettings::SetQualityLevel(1);
  QualitySettings::SetQualityLevel(7);
  QualitySettings::SetQualityLevel(-1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  QualitySettings::SetVSyncCount(0);
  QualitySettings::SetVSyncCount(5);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  // Zero is not ignored like the bad values above: it replaces the 30 and reads back as -1.
  Application::SetTargetFrameRate(0);
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(Application::version(), VANTOR_VERSION);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Headless);
}

}  // namespace
}  // namespace engine
