// The stage button and its sliding panel on the selection scene: browsing stops at both ends,
// cancelling restores the entry chosen before opening, confirming shows the new picture on the
// button, and once the start button has taken effect the panel no longer opens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Notifications.h"
#include "frontend/SelectionFixture.h"
#include "frontend/StageSelector.h"
#include "frontend/StageSelectorButton.h"
#include "frontend/StagesManager.h"

namespace vantor::testing {
namespace {

// Drives the stage panel in single-player mode by clicking scene objects by path. Results are read
// from the manager's actualStage, the sprite and alternative text of both pictures, and the
// panel's animator state. The fixture opens the selection scene before each test and keeps the
// registered StagesManager, so a test can set an entry directly. Such a direct write needs
// ChangeImage after it, because the button's picture does not follow actualStage by itself. The
// last test needs no scene and compares the stage names with the battle scene's JSON.
class StagePanel : public SelectionFixture {
 protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    OpenSelection(GameMode::SinglePlayer);
    stages = StagesManager::i.get();
    ASSERT_TRUE(stages);
  }
  std::string PanelPicture() { return At("Selection/StagePanel/Picture")->GetComponent<engine::ui::Image>()->sprite(); }
  std::string ButtonPicture() { return At("Selection/StageButton")->GetComponent<engine::ui::Image>()->sprite(); }
  std::string PanelWords() { return At("Selection/StagePanel/Picture")->GetComponent<engine::ui::Image>()->altText; }
  std::string ButtonWords() { return At("Selection/StageButton")->GetComponent<engine::ui::Image>()->altText; }
  // Presses a button, then lets the panel's animator take the trigger.
  void Press(std::string_view path) {
    Click(path);
    runtime.Step(kFrame);
  }
  StagesManager* stages = nullptr;
};

TEST_F(StagePanel, BrowsingGoesThroughTheEightEntriesWithoutWrapping) {
  EXPECT_EQ(StateOf("Selection/StagePanel"), "StagePanelHidden");
  EXPECT_EQ(ButtonPicture(), "Images/Stages/0");
  EXPECT_EQ(ButtonWords(), "Meadow");
  Press("Selection/StageButton");
  EXPECT_EQ(StateOf("Selection/StagePanel"), "StagePanelShown");

  struct Step {
    const char* arrow;
    int stage;
  };
  // All ten presses happen in one panel session, so each row builds on the one before it.
  std::vector<Step> steps = {{"Before", 0}};  // at 0: back changes nothing
  for (int s = 1; s <= 7; ++s) steps.push_back({"After", s});
  steps.push_back({"After", 7});  // at 7 (random): next changes nothing
  // Landing on 6 shows that the press at 7 left no hidden count beyond the end.
  steps.push_back({"Before", 6});
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.arrow) + " to " + std::to_string(s.stage));
    Press(std::string("Selection/StagePanel/") + s.arrow);
    EXPECT_EQ(stages->actualStage, s.stage);
    EXPECT_EQ(PanelPicture(), "Images/Stages/" + std::to_string(s.stage));
    EXPECT_EQ(PanelWords(), StagesManager::StageName(s.stage));
    EXPECT_EQ(ButtonPicture(), "Images/Stages/0") << "the button changes only on confirming";
  }
}

TEST_F(StagePanel, CancelRestoresTheEntryChosenBeforeOpeningAndSelectKeepsTheNewOne) {
  struct Case {
    const char* close;
    int expected;
  };
  // Entry 2 differs from the default 0, so a cancel that merely fell back to the default would
  // fail.
  stages->actualStage = 2;
  At("Selection/StageButton")->GetComponent<StageSelectorButton>()->ChangeImage();
  for (const Case& c : std::vector<Case>{{"Cancel", 2}, {"Select", 5}}) {
    SCOPED_TRACE(c.close);
    Press("Selection/StageButton");
    // Three presses lead from 2 over 3 and 4 to 5, clear of both ends.
    for (int k = 0; k < 3; ++k) Press("Selection/StagePanel/After");
    ASSERT_EQ(stages->actualStage, 5);
    Press(std::string("Selection/StagePanel/") + c.close);
    EXPECT_EQ(StateOf("Selection/StagePanel"), "StagePanelHidden");
    EXPECT_EQ(stages->actualStage, c.expected);
    EXPECT_EQ(PanelPicture(), "Images/Stages/" + std::to_string(c.expected));
    EXPECT_EQ(ButtonPicture(), "Images/Stages/" + std::to_string(c.expected));
    EXPECT_EQ(ButtonWords(), StagesManager::StageName(c.expected));
    // Puts entry and picture back so that a row does not depend on how the last one closed: from
    // 5, three presses would stop at 7 and fail the assertion above.
    stages->actualStage = 2;
    At("Selection/StageButton")->GetComponent<StageSelectorButton>()->ChangeImage();
  }
}

TEST_F(StagePanel, AfterTheStartButtonTheButtonOnlyShowsTheRefusal) {
  Click("Selection/Start");
  ASSERT_TRUE(screen->ready);
  Press("Selection/StageButton");
  EXPECT_EQ(StateOf("Selection/StagePanel"), "StagePanelHidden");
  ASSERT_TRUE(Notifications::i);
  EXPECT_EQ(Notifications::i->barText->text, "You can't change stages after getting ready");
}

// The names the selection screen shows are those of the battle scene's stages, in its order.
TEST(StageNames, FollowTheBattleScenesStageList) {
  std::ifstream file(std::string(VANTOR_ASSETS_DIR) + "/scenes/05-battle.json");
  ASSERT_TRUE(file);
  const nlohmann::json scene = nlohmann::json::parse(file, nullptr, true, /*ignore_comments=*/true);
  std::vector<std::string> listed;
  // The list is read from the controller's first component, so the component order in the scene
  // file matters. A missing key makes at() throw, which fails the test. The prefix is cut by
  // length: "Stages/Meadow" becomes "Meadow".
  for (const nlohmann::json& o : scene.at("objects"))
    if (o.value("name", "") == "StageController")
      for (const nlohmann::json& path : o.at("components").at(0).at("fields").at("stages"))
        listed.push_back(path.get<std::string>().substr(std::string("Stages/").size()));
  // Seven real stages, 0 to 6; the random entry 7 has no line in the scene.
  ASSERT_EQ(listed.size(), 7u);
  for (int s = 0; s < 7; ++s) EXPECT_EQ(StagesManager::StageName(s), listed[static_cast<size_t>(s)]) << s;
  EXPECT_EQ(StagesManager::StageName(StagesManager::kRandomStage), "Random");
  // 8 and -1 are the nearest values outside 0 to 7 on either side.
  EXPECT_EQ(StagesManager::StageName(8), "");
  EXPECT_EQ(StagesManager::StageName(-1), "");
}

}  // namespace
}  // namespace vantor::testing
