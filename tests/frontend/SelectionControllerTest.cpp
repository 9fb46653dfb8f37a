// The character selection screen on its own scene: first-run settings, browsing the roster
// without wrapping round, the names it shows, the battle-length cycle, stored values it refuses,
// and what the start button writes and requests in each mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CharactersManager.h"
#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/TournamentController.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "frontend/CameraController.h"
#include "frontend/SelectionFixture.h"
#include "frontend/StagesManager.h"

namespace vantor::testing {
namespace {

using engine::Settings;

// Plays the character selection screen through the clicks a player makes and holds the
// controller's fields, the texts in the scene and the values in Settings against each other. A
// test calls OpenSelection first: it boots, sets the mode, runs an optional callback that stores
// settings, loads the scene and points `screen` at the live controller. Tests that loop over cases
// open a new in-memory Settings store before each pass and destroy every object after it, so
// `screen` holds good only until the end of its pass.
class SelectionScreen : public SelectionFixture {};

// No settings callback is passed, so the stored values come from the game itself. Settings and the
// controller hold roster names while the labels show display names: "Sora" reads as "Siro" and
// "Amon" as "Blaze". The timer is kept in seconds, so 300 reads as "5:00".
TEST_F(SelectionScreen, AFirstRunStoresSoraAgainstAmonForFiveMinutes) {
  OpenSelection(GameMode::SinglePlayer);
  EXPECT_EQ(Settings::GetString("Character"), "Sora");
  EXPECT_EQ(Settings::GetString("CharacterCPU"), "Amon");
  EXPECT_EQ(Settings::GetInt("TimeOption", 0), 0);
  EXPECT_EQ(Settings::GetInt("Timer"), 300);
  EXPECT_EQ(screen->actualCharacterName, "Sora");
  EXPECT_EQ(screen->actualCharacterIndex, 0);
  EXPECT_EQ(TextAt("Selection/Name"), "Siro");
  EXPECT_EQ(TextAt("Selection/Time/Label"), "5:00");
  EXPECT_EQ(TextAt("Selection/CPU/Name"), "Blaze");
  EXPECT_EQ(TextAt("Selection/CPU/Level"), "Easy");
  EXPECT_FALSE(screen->ready);
  EXPECT_FALSE(screen->inBattle);
}

TEST_F(SelectionScreen, BrowsingWalksTheRosterInOrderAndStopsAtBothEnds) {
  OpenSelection(GameMode::SinglePlayer);
  CameraController* camera = CameraController::cameraController.get();
  ASSERT_TRUE(camera);
  // One browsing step has to move the field, the index, the stored setting, the label and the
  // camera together. The ASSERT on the view guards the dereference below it and returns from this
  // lambda only, so the walk through the roster goes on after a failure.
  auto expectShown = [&](const std::string& name, int index) {
    SCOPED_TRACE(name);
    EXPECT_EQ(screen->actualCharacterName, name);
    EXPECT_EQ(screen->actualCharacterIndex, index);
    EXPECT_EQ(Settings::GetString("Character"), name);
    EXPECT_EQ(TextAt("Selection/Name"), SelectionController::DisplayName(name));
    const auto view = CameraController::ViewIndex(name);
    ASSERT_TRUE(view);
    EXPECT_EQ(camera->currentView.get(), camera->views.at(static_cast<size_t>(*view)).get());
    // Compares two truth values, so the banner must be shown for "?" and be absent or inactive for
    // the other entries.
    EXPECT_EQ(At("Selection/RandomBanner") != nullptr && At("Selection/RandomBanner")->activeSelf(), name == "?");
  };

  Click("Selection/Before");
  expectShown("Sora", 0);  // the first entry: back changes nothing

  // The expected order is read from kRoster itself. The loop starts at 1 because entry 0 is
  // already on show, and twelve clicks lead to index 12.
  const std::vector<std::string> roster(CharactersManager::kRoster.begin(), CharactersManager::kRoster.end());
  for (size_t k = 1; k < roster.size(); ++k) {
    Click("Selection/After");
    expectShown(roster[k], static_cast<int>(k));
  }
  Click("Selection/After");
  expectShown("?", 12);  // the last entry: next changes nothing
  // Starts at 11, since the extra click at the end left the screen on 12.
  for (int k = 11; k >= 0; --k) {
    Click("Selection/Before");
    expectShown(roster[static_cast<size_t>(k)], k);
  }
}

// ChangeCharacter is called directly with a roster name, without the arrows. Two cases have a
// display name that differs from the roster name and two have the same one.
TEST_F(SelectionScreen, ShowsBlazeAndSiroButStoresRosterNames) {
  OpenSelection(GameMode::SinglePlayer);
  struct Case {
    const char* name;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{"Amon", "Blaze"}, {"Sora", "Siro"}, {"Rina", "Rina"}, {"?", "?"}}) {
    SCOPED_TRACE(c.name);
    screen->ChangeCharacter(c.name);
    EXPECT_EQ(TextAt("Selection/Name"), c.shown);
    EXPECT_EQ(screen->actualCharacterName, c.name);
    EXPECT_EQ(Settings::GetString("Character"), c.name);
  }
  // An unknown name passed to ChangeCharacter ends on "?", whereas an unknown name found in
  // Settings when the screen opens ends on "Sora".
  screen->ChangeCharacter("Blaze");  // a display name is not a roster name
  EXPECT_EQ(screen->actualCharacterName, "?");
  EXPECT_EQ(Settings::GetString("Character"), "?");
  EXPECT_TRUE(log.Contains("\"Blaze\" is not on the roster"));
}

TEST_F(SelectionScreen, TheBattleLengthButtonCyclesThroughTheFourLengths) {
  OpenSelection(GameMode::SinglePlayer);
  struct Step {
    int option;
    int timer;
    const char* label;
  };
  // The screen opens on option 0, so the first press gives 1. Option 3 is the shortest length, not
  // the longest; the press after it wraps to 0, and the fifth step shows that the cycle goes on
  // from there.
  const std::vector<Step> cycle = {{1, 420, "7:00"}, {2, 540, "9:00"}, {3, 180, "3:00"}, {0, 300, "5:00"}, {1, 420, "7:00"}};
  for (const Step& s : cycle) {
    SCOPED_TRACE(s.timer);
    Click("Selection/Time");
    // The fallback of -1 matches none of the options 0..3, so a missing key fails here.
    EXPECT_EQ(Settings::GetInt("TimeOption", -1), s.option);
    EXPECT_EQ(Settings::GetInt("Timer"), s.timer);
    EXPECT_EQ(TextAt("Selection/Time/Label"), s.label);
  }
}

TEST_F(SelectionScreen, StoredValuesOutsideTheirRangeAreReplacedAndNeverAddAFighter) {
  struct Case {
    const char* name;
    // Runs after the boot scene and before the selection scene loads, so the screen is what meets
    // the stored value.
    std::function<void()> store;
    std::string character;
    int timeOption;
    int timer;
    // Part of the expected log text; nullptr means the case must log no warning.
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"unknown fighter", [] { Settings::SetString("Character", "Zed"); }, "Sora", 0, 300, "\"Zed\" is not on the roster"},
      {"empty fighter", [] { Settings::SetString("Character", ""); }, "Sora", 0, 300, "is not on the roster"},
      {"a display name", [] { Settings::SetString("Character", "Siro"); }, "Sora", 0, 300, "\"Siro\" is not on the roster"},
      {"option too high", [] { Settings::SetInt("TimeOption", 9); }, "Sora", 0, 300, "TimeOption 9 is outside 0..3"},
      {"option negative", [] { Settings::SetInt("TimeOption", -1); }, "Sora", 0, 300, "TimeOption -1 is outside 0..3"},
      {"valid choices kept", [] {
         // "?" is a roster entry and 3 is the highest option, so both are kept and the timer
         // follows as 180.
         Settings::SetString("Character", "?");
         Settings::SetInt("TimeOption", 3);
       }, "?", 3, 180, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and an empty log keep an earlier case's values and warnings from deciding this
    // one.
    Settings::OpenInMemory();
    log.Clear();
    OpenSelection(GameMode::SinglePlayer, [&] {
      // A valid opponent is stored in each case, so the value written by `store` is the one under
      // test.
      Settings::SetString("CharacterCPU", "Amon");
      c.store();
    });
    EXPECT_EQ(screen->actualCharacterName, c.character);
    EXPECT_EQ(Settings::GetString("Character"), c.character);
    EXPECT_EQ(Settings::GetInt("TimeOption", 0), c.timeOption);
    EXPECT_EQ(Settings::GetInt("Timer"), c.timer);
    ASSERT_TRUE(CharactersManager::i);
    // The roster has thirteen entries, "?" included. A fourteenth would mean the refused name had
    // been added as a fighter.
    EXPECT_EQ(CharactersManager::i->characters.size(), 13u);
    EXPECT_EQ(CharactersManager::i->playableCharacters.size(), 13u);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
    } else {
      EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0u);
    }
    // Browsing from the replaced entry stays inside the roster.
    Click("Selection/After");
    EXPECT_TRUE(CharactersManager::IsRosterName(Settings::GetString("Character")));
    runtime.DestroyAllImmediately();
  }
}

// What the start button writes and asks for, by mode: against the computer the chosen fighter,
// length and a concrete stage, then the battle 1.7 s later; in a tournament a reset tournament
// and the board 1.7 s later, with "Stage" left to the board.
TEST_F(SelectionScreen, StartWritesTheBattleSettingsOfEachMode) {
  struct Case {
    GameMode mode;
    int chosenStage;
    int scene;
  };
  const std::vector<Case> cases = {
      {GameMode::SinglePlayer, 4, 5},
      {GameMode::SinglePlayer, 7, 5},
      {GameMode::Survival, 7, 5},
      {GameMode::Tournament, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameModeName(c.mode)) + " stage " + std::to_string(c.chosenStage));
    Settings::OpenInMemory();
    // The same seed in each pass makes the random stage repeatable.
    engine::Random::Seed(99);
    OpenSelection(c.mode);
    ASSERT_TRUE(StagesManager::i);
    // The tournament state lives on a keep-alive object of the boot scene; one is made here
    // when the boot scene does not bring it.
    if (!TournamentController::i) runtime.CreateObject("TournamentController")->AddComponent<TournamentController>();
    for (int k = 0; k < 7; ++k) Click("Selection/After");  // Rina
    // Two presses take the option from 0 to 1 (420) and then to 2 (540).
    Click("Selection/Time");
    Click("Selection/Time");  // 9:00
    StagesManager::i->actualStage = c.chosenStage;
    // Values a reset would clear, so the checks below can tell a reset tournament from an
    // untouched one.
    TournamentController::i->round = 3;
    TournamentController::i->characters = {"Sora", "Amon"};
    bool started = false;
    screen->onStart.AddListener([&] { started = true; });

    Click("Selection/Start");
    EXPECT_TRUE(started);
    EXPECT_EQ(Settings::GetString("Character"), "Rina");
    EXPECT_EQ(Settings::GetInt("Timer"), 540);
    const bool tournament = c.mode == GameMode::Tournament;
    if (tournament) {
      // The store was opened anew for this pass, so the key can exist only if this pass wrote it.
      EXPECT_FALSE(Settings::HasKey("Stage"));
      EXPECT_EQ(TournamentController::i->round, 0);
      EXPECT_TRUE(TournamentController::i->characters.empty());
      EXPECT_GE(StagesManager::i->actualStage, 0);
      EXPECT_LE(StagesManager::i->actualStage, 6);
      EXPECT_FALSE(screen->ready);
    } else {
      // -1 lies outside both accepted results, so a start that stores no stage fails in either
      // branch.
      const int stage = Settings::GetInt("Stage", -1);
      // The stored value must be the stage that was drawn, not the marker for a random choice.
      if (c.chosenStage == StagesManager::kRandomStage) {
        EXPECT_GE(stage, 1) << "the first random draw never repeats the initial stage 0";
        EXPECT_LE(stage, 6);
      } else {
        EXPECT_EQ(stage, c.chosenStage);
      }
      EXPECT_EQ(TournamentController::i->round, 3) << "outside a tournament its state is left alone";
      EXPECT_TRUE(screen->ready);
      EXPECT_TRUE(screen->inBattle);
    }
    // The cheer and the removal of the arrows are checked one frame after the click. Sora staying
    // in "Idle" shows that only the chosen model was triggered.
    runtime.Step(kFrame);
    EXPECT_EQ(StateOf("Showcase/Rina"), "Cheer");
    EXPECT_EQ(StateOf("Showcase/Sora"), "Idle");
    for (const char* arrow : {"Selection/Before", "Selection/After", "Selection/StagePanel/Before",
                              "Selection/StagePanel/After"})
      EXPECT_EQ(At(arrow), nullptr) << arrow;
    EXPECT_NE(At("Selection/Speed/Before"), nullptr) << "offline the speed arrows stay";

    // One frame plus 1.6 s is still short of the 1.7 s delay.
    StepFor(SelectionController::kSceneDelay - 0.1);
    EXPECT_FALSE(changing()) << "nothing is requested before 1.7 s";
    EXPECT_EQ(activeScene(), SceneIndex(Scene::Selection));
    // Waits for the scene and for the end of the change, as the scene can be active while the
    // change is still running.
    ASSERT_TRUE(StepUntil([&] { return activeScene() == c.scene && !changing(); }, 8.0));
    runtime.DestroyAllImmediately();
  }
}

TEST_F(SelectionScreen, ASecondStartAfterAnOfflineStartDoesNothing) {
  OpenSelection(GameMode::SinglePlayer);
  Click("Selection/Start");
  ASSERT_TRUE(screen->ready);
  // 99 is no stage the start button would store, so finding it unchanged after the second press
  // shows that nothing was written.
  Settings::SetInt("Stage", 99);
  int raised = 0;
  // Added after the first press, so the count covers the second one only.
  screen->onStart.AddListener([&] { ++raised; });
  Click("Selection/Start");
  EXPECT_EQ(raised, 1) << "the start event is raised on every press";
  EXPECT_EQ(Settings::GetInt("Stage"), 99) << "but the stage is not drawn again";
  // The battle asked for by the first press still arrives.
  ASSERT_TRUE(StepUntil([&] { return activeScene() == SceneIndex(Scene::Battle) && !changing(); }, 8.0));
}

// The start is given up at once: the notice appears, `ready` stays false and the screen leaves for
// the start menu instead of a battle.
TEST_F(SelectionScreen, AnOnlineStartWithoutAConnectionGoesBackToTheStartMenu) {
  OpenSelection(GameMode::Online);
  Click("Selection/Start");
  ASSERT_TRUE(Notifications::i);
  EXPECT_EQ(Notifications::i->barText->text, "Connection Lost");
  EXPECT_FALSE(screen->ready);
  ASSERT_TRUE(StepUntil([&] { return activeScene() == SceneIndex(Scene::StartMenu) && !changing(); }, 8.0));
}

// "Maya" is stored before the scene loads, yet the screen opens on Sora. Choosing Maya afterwards
// is possible but shows the notice, and the start button is then pressed with her still selected.
TEST_F(SelectionScreen, InLanPlayTheScreenOpensOnSoraAndStartOnlyRaisesItsEvent) {
  OpenSelection(GameMode::LocalMultiplayer, [] { Settings::SetString("Character", "Maya"); });
  EXPECT_EQ(screen->actualCharacterName, "Sora");
  EXPECT_FALSE(At("Selection/NotAvailable")->activeSelf());
  screen->ChangeCharacter("Maya");
  EXPECT_TRUE(At("Selection/NotAvailable")->activeSelf()) << "Maya is not offered in LAN play";
  int raised = 0;
  screen->onStart.AddListener([&] { ++raised; });
  Click("Selection/Start");
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(screen->ready);
  EXPECT_FALSE(Settings::HasKey("Stage"));
  // Longer than the 1.7 s scene delay, so a delayed request would have shown by now.
  StepFor(3.0);
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Selection));
  EXPECT_FALSE(changing());
}

}  // namespace
}  // namespace vantor::testing
