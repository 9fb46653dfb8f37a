/*
 * Opens and closes the in-battle menu by scaling it, and carries out its two choices, a new battle
 * or the start menu. Each action looks up the shared service it needs at the moment of the call
 * and checks first that it exists.
 */
#include "core/ExitMenu.h"

#include "core/GameController.h"
#include "core/LerpManager.h"
#include "core/LevelChanger.h"
#include "core/ModeWidgets.h"
#include "core/Scenes.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/BattleUIManager.h"

namespace vantor {

void ExitMenu::OpenMenu() {
  // Without the tween service the menu jumps to its full size. `open` changes at once in both
  // cases, before a tween has finished.
  if (LerpManager::i)
    LerpManager::i->LerpScale(&object(), engine::Vector3::zero(), engine::Vector3::one(), kTweenSeconds,
                              LerpEasing::EasyInOut, 0.f);
  else
    transform().SetLocalScale(engine::Vector3::one());
  open = true;
}

void ExitMenu::CloseMenu() {
  if (LerpManager::i)
    LerpManager::i->LerpScale(&object(), engine::Vector3::one(), engine::Vector3::zero(), kTweenSeconds,
                              LerpEasing::EasyInOut, 0.f);
  else
    transform().SetLocalScale(engine::Vector3::zero());
  open = false;
}

void ExitMenu::PlayAgain() {
  if (CurrentGameMode() == GameMode::LocalMultiplayer) return;
  const int rate = engine::Settings::GetInt("RateGame", 0);
  // With the limits 6 and 100, a stored 5 or 100 restarts at once, while 6 or 99 leads to the
  // popup. A missing setting reads as 0 and restarts.
  if (rate < kRateAsk || rate == kRateNever) {
    if (GameController::i) GameController::i->Restart();
    return;
  }
  BattleUIManager* panel = GameController::i && GameController::i->uiManager ? GameController::i->uiManager.get()
                                                                              : nullptr;
  if (panel) panel->OpenRatePopup();
}

void ExitMenu::MainMenu() {
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
}

ENGINE_REFLECT(ExitMenu) {
  Field("open", &ExitMenu::open);
  Method("OpenMenu", &ExitMenu::OpenMenu);
  Method("CloseMenu", &ExitMenu::CloseMenu);
  Method("PlayAgain", &ExitMenu::PlayAgain);
  Method("MainMenu", &ExitMenu::MainMenu);
}

}  // namespace vantor
