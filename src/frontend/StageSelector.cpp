/*
 * Browses the stages on the sliding panel. The choice itself lives in StagesManager's
 * `actualStage`, which the arrows change directly, so other readers see it before the player
 * confirms. This class keeps no copy and redraws from that value after each step.
 */
#include "frontend/StageSelector.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "frontend/StagesManager.h"

namespace vantor {

engine::InstanceHandle<StageSelector> StageSelector::stageSelector;

std::string StageSelector::PicturePath(int stage) { return "Images/Stages/" + std::to_string(stage); }

// Shared with StageSelectorButton, so panel and button show an entry alike.
void StageSelector::ShowStage(engine::ui::Image& image, int stage) {
  image.SetSprite(PicturePath(stage));
  image.altText = StagesManager::StageName(stage);
}

void StageSelector::OnCreated() {
  stageSelector.Take(this);
  ChangeStage();
}

void StageSelector::OnFirstFrame() {
  // The stage list registers on its own first frame, which may come after this panel's
  // creation: show its entry once it is there.
  ChangeStage();
}

void StageSelector::OnDestroyed() {
  stageSelector.Release(this);
}

void StageSelector::ChangeStage() {
  // Entry 0 stands in until the stage list has registered.
  const int stage = StagesManager::i ? StagesManager::i->actualStage : 0;
  if (stageImage) ShowStage(*stageImage, stage);
}

void StageSelector::nextStage() {
  StagesManager* list = StagesManager::i.get();
  if (!list || list->stages.empty()) return;
  // The last element is taken as the highest entry, so with the list 0..7 browsing stops at 7.
  if (list->actualStage >= list->stages.back()) return;
  ++list->actualStage;
  ChangeStage();
}

void StageSelector::previousStage() {
  StagesManager* list = StagesManager::i.get();
  if (!list || list->actualStage <= 0) return;
  --list->actualStage;
  ChangeStage();
}

ENGINE_REFLECT(StageSelector) {
  Field("stageImage", &StageSelector::stageImage);
  Method("nextStage", &StageSelector::nextStage);
  Method("previousStage", &StageSelector::previousStage);
  Method("ChangeStage", &StageSelector::ChangeStage);
}

}  // namespace vantor
