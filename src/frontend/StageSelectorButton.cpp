/*
 * Opens, cancels and confirms the sliding stage panel and shows the chosen stage on a button.
 * While the panel is open its arrows change StagesManager's `actualStage` directly, so opening
 * saves the value, cancelling puts it back and confirming just keeps it.
 */
#include "frontend/StageSelectorButton.h"

#include "core/Notifications.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SelectionController.h"
#include "frontend/StageSelector.h"
#include "frontend/StagesManager.h"

namespace vantor {

engine::InstanceHandle<StageSelectorButton> StageSelectorButton::stageSelectorButton;

void StageSelectorButton::OnFirstFrame() {
  stageSelectorButton.Take(this);
  ChangeImage();
}

void StageSelectorButton::OnDestroyed() {
  stageSelectorButton.Release(this);
}

void StageSelectorButton::ChangeImage() {
  const int stage = StagesManager::i ? StagesManager::i->actualStage : 0;
  if (image) StageSelector::ShowStage(*image, stage);
}

void StageSelectorButton::Slide() {
  if (StageSelectorAnim) StageSelectorAnim->SetTrigger(kSlideTrigger);
}

void StageSelectorButton::OpenStageSelector() {
  if (SelectionController::i && SelectionController::i->ready) {
    if (Notifications::i) Notifications::i->Log("You can't change stages after getting ready", 5.f, "info");
    return;
  }
  Slide();
  // Saved for CloseStageSelector; without it cancelling would bring back an older entry.
  if (StagesManager::i) lastStage = StagesManager::i->actualStage;
}

void StageSelectorButton::CloseStageSelector() {
  Slide();
  // The stage goes back before the panel is redrawn, since ChangeStage reads it. The button's own
  // picture needs no update, because browsing did not touch it.
  if (StagesManager::i) StagesManager::i->actualStage = lastStage;
  if (StageSelector::stageSelector) StageSelector::stageSelector->ChangeStage();
}

void StageSelectorButton::SelectStage() {
  // Browsing leaves the button's picture behind, so confirming brings it up to date.
  ChangeImage();
  Slide();
}

ENGINE_REFLECT(StageSelectorButton) {
  Field("StageSelectorAnim", &StageSelectorButton::StageSelectorAnim);
  Field("image", &StageSelectorButton::image);
  Field("lastStage", &StageSelectorButton::lastStage);
  Method("OpenStageSelector", &StageSelectorButton::OpenStageSelector);
  Method("CloseStageSelector", &StageSelectorButton::CloseStageSelector);
  Method("SelectStage", &StageSelectorButton::SelectStage);
  Method("ChangeImage", &StageSelectorButton::ChangeImage);
}

}  // namespace vantor
