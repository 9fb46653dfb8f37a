// The character selection scene as content: it validates with every reference resolved, its
// screen is wired to the thirteen showcase models and views, and a headless run goes from the
// boot scene through selection in single player to a battle with the chosen fighters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/CharactersManager.h"
#include "core/GameController.h"
#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "cpu/CPUController.h"
#include "cpu/CpuMode.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "frontend/ButtonStyle.h"
#include "frontend/CameraController.h"
#include "frontend/SelectionFixture.h"
#include "frontend/StageSelector.h"
#include "frontend/StageSelectorButton.h"

namespace vantor::testing {
namespace {

using engine::Settings;

class SelectionScene : public SelectionFixture {};

TEST_F(SelectionScene, TheSceneValidatesWithEveryReferenceResolved) {
  auto info = engine::Assets::FindScene(SceneIndex(Scene::Selection));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "selection");
  std::string error;
  auto json = engine::Assets::LoadJson(std::filesystem::path("scenes") / info->file.filename(), error);
  ASSERT_TRUE(json) << error;
  const std::vector<std::string> errors = engine::Assets::Validate((*json)["objects"], true, info->file.string());
  for (const std::string& e : errors) ADD_FAILURE() << e;

  OpenSelection(GameMode::SinglePlayer);
  for (const auto& e : log.entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;

  // Every showcase model is named after a roster entry, once each, and has a "Cheer" trigger.
  std::set<std::string> models;
  ASSERT_EQ(screen->Characters.size(), 13u);
  for (const auto& model : screen->Characters) {
    ASSERT_TRUE(model);
    models.insert(model->name);
    auto* anim = model->GetComponentInChildren<engine::StateMachine>(true);
    ASSERT_TRUE(anim) << model->name;
    EXPECT_TRUE(anim->HasParameter("Cheer")) << model->name;
  }
  EXPECT_EQ(models, std::set<std::string>(CharactersManager::kRoster.begin(), CharactersManager::kRoster.end()));

  CameraController* camera = CameraController::cameraController.get();
  ASSERT_TRUE(camera);
  ASSERT_EQ(camera->views.size(), 13u);
  for (const auto& view : camera->views) EXPECT_TRUE(view);
  EXPECT_TRUE(camera->randomBanner);

  for (auto* field : {&screen->beforeArrow, &screen->afterArrow, &screen->beforeArrowStage, &screen->afterArrowStage,
                      &screen->beforeArrowSpeed, &screen->afterArrowSpeed, &screen->comingSoonScreen,
                      &screen->charNotAvialable})
    EXPECT_TRUE(*field);
  EXPECT_TRUE(screen->nameText && screen->buttonText && screen->timeText);
  EXPECT_EQ(screen->times.size(), 4u);
  EXPECT_TRUE(StageSelector::stageSelector && StageSelector::stageSelector->stageImage);
  ASSERT_TRUE(StageSelectorButton::stageSelectorButton);
  EXPECT_TRUE(StageSelectorButton::stageSelectorButton->StageSelectorAnim && StageSelectorButton::stageSelectorButton->image);

  // Single player has the CPU fighter and level pickers, with three levels.
  auto* cpu = At("Selection/CPU");
  ASSERT_TRUE(cpu);
  ASSERT_TRUE(cpu->GetComponent<CPUController>());
  auto* level = cpu->GetComponent<CpuMode>();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->maxLv, 2);
  EXPECT_EQ(level->modes.size(), 3u);

  // The start button takes its colour from its style record.
  auto* startButton = At("Selection/Start")->GetComponent<engine::ui::Button>();
  std::string styleError;
  auto style = ButtonStyle::Load("StartButton", styleError);
  ASSERT_TRUE(style) << styleError;
  EXPECT_EQ(startButton->normalColor, style->bgColor);
}

TEST_F(SelectionScene, TheComputerPickersAreLeftOutOfSurvivalAndTournament) {
  for (GameMode mode : {GameMode::Survival, GameMode::Tournament}) {
    SCOPED_TRACE(std::string(GameModeName(mode)));
    OpenSelection(mode);
    EXPECT_EQ(At("Selection/CPU"), nullptr);
    runtime.DestroyAllImmediately();
  }
}

// boot -> start menu -> selection in single player -> the start button -> the battle with the
// fighters chosen on the screen.
TEST_F(SelectionScene, AHeadlessRunFromBootReachesTheBattleWithTheChosenFighters) {
  engine::Random::Seed(4);
  Boot();
  ASSERT_TRUE(StepUntil([&] { return activeScene() == 1 && !changing(); }, 8.0));
  SystemManager::i->mode = GameMode::SinglePlayer;
  LevelChanger::i->FadeToLevel(SceneIndex(Scene::Selection));
  ASSERT_TRUE(StepUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }, 8.0));
  runtime.Step(kFrame);
  ASSERT_TRUE(SelectionController::i);

  for (int k = 0; k < 5; ++k) Click("Selection/After");     // Eliot
  Click("Selection/CPU/Before");                             // Amon -> Diana
  Click("Selection/StageButton");
  runtime.Step(kFrame);
  Click("Selection/StagePanel/After");
  Click("Selection/StagePanel/After");
  Click("Selection/StagePanel/Select");                      // stage 2
  runtime.Step(kFrame);
  EXPECT_EQ(StateOf("Selection/StagePanel"), "StagePanelHidden");
  Click("Selection/Start");
  EXPECT_EQ(Settings::GetString("Character"), "Eliot");
  EXPECT_EQ(Settings::GetString("CharacterCPU"), "Diana");
  EXPECT_EQ(Settings::GetInt("Stage", -1), 2);

  ASSERT_TRUE(StepUntil([&] { return activeScene() == SceneIndex(Scene::Battle) && !changing(); }, 8.0));
  runtime.Step(kFrame);
  ASSERT_TRUE(GameController::i);
  ASSERT_TRUE(GameController::i->MainCharacter);
  ASSERT_TRUE(GameController::i->OpponentCharacter);
  EXPECT_EQ(GameController::i->MainCharacter->name, "Eliot(Clone)");
  EXPECT_EQ(GameController::i->OpponentCharacter->name, "Diana(Clone)");
  EXPECT_TRUE(log.Contains("Battle: Eliot (player, host side) against Diana (computer, guest side)"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
}

}  // namespace
}  // namespace vantor::testing
