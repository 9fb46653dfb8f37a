#pragma once
// A headless runtime over a fresh data folder, with the game's own scene assets: boots scene 0
// and steps frames of 1/60 s. Settings live in memory, the app facilities start clean, the
// multiplayer service stand-in starts disconnected, and the log is captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/PlayerRecordFile.h"
#include "core/SystemManager.h"
#include "engine/core/Random.h"
#include "engine/app/Facilities.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "online/OnlineManager.h"
#include "support/ObjectPath.h"
#include "support/RecordingClient.h"
#include "support/TempDir.h"

namespace vantor::testing {

class BootFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override {
    engine::DataFolder::SetPath(dir.path());
    engine::Settings::OpenInMemory();
    engine::Facilities::Reset();
    // Every draw of the game (the CPU's choices among them) replays the same in every run.
    engine::Random::Seed(1);
  }
  void TearDown() override {
    runtime.DestroyAllImmediately();
    engine::Facilities::Reset();
    engine::DataFolder::SetPath({});
  }

  engine::SceneManager& scenes() { return runtime.GetSystem<engine::SceneManager>(); }
  int activeScene() { return scenes().activeSceneIndex(); }
  std::filesystem::path recordFile() const { return dir.path() / "player.save"; }
  // The record file as the record reader reads it back.
  QVPlayer fileRecord() {
    PlayerRecordLoadResult r = LoadPlayerData(recordFile());
    EXPECT_EQ(r.status, PlayerRecordLoadResult::Loaded) << r.error;
    return r.player;
  }

  // Loads the boot scene (its objects' creation runs the start-up sequence).
  void Boot() { ASSERT_TRUE(scenes().LoadScene(0)); }
  // Boots, then opens the start menu at once (as `--scene 1` does), so that tests start from a
  // menu with no change under way.
  void BootToStartMenu() {
    Boot();
    ASSERT_TRUE(scenes().LoadScene(1));
  }

  double now() const { return runtime.time().unscaledTime; }
  // Steps frames until `seconds` of real time have passed since the runtime started.
  void StepTo(double seconds) {
    while (now() < seconds - kFrame * 0.5) runtime.Step(kFrame);
  }
  void StepFor(double seconds) { StepTo(now() + seconds); }
  // Steps until `done` holds or `limit` seconds have passed; true when it held.
  bool StepUntil(const std::function<bool()>& done, double limit = 10.0) {
    const double end = now() + limit;
    while (!done()) {
      if (now() >= end) return false;
      runtime.Step(kFrame);
    }
    return true;
  }
  bool changing() { return LoadingScreen::i && LoadingScreen::i->loading; }
  // The object at `path`: a root object's name, then child names separated by '/'.
  engine::Object* At(std::string_view path) { return testsupport::ObjectAt(runtime, path); }

  // Presses the button at `path` (see At).
  void Click(std::string_view path) {
    engine::Object* o = At(path);
    ASSERT_TRUE(o) << path;
    auto* button = o->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(button) << path;
    button->Click();
  }
  // The text of the label at `path`.
  std::string TextAt(std::string_view path) {
    engine::Object* o = At(path);
    auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text : "<no text at " + std::string(path) + ">";
  }

  testsupport::TempDir dir;
  engine::LogCapture log;
  RecordingClient client;  // outlives the runtime: objects leave the room as they go
  engine::Runtime runtime;
};

}  // namespace vantor::testing
