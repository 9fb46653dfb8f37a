/*
 * Carries a scene change from request to load. FadeToLevel checks the request, stores the scene in
 * levelToLoad, announces it and starts the fade; after the wait, OnFadeComplete passes levelToLoad
 * to the loading screen. The loading screen's `loading` flag is the lock shared by both classes:
 * it is set here and cleared there when the load ends. The other entry points end in FadeToLevel
 * or act on the multiplayer connection.
 */
#include "core/LevelChanger.h"

#include <cmath>

#include "core/LoadingScreen.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<LevelChanger> LevelChanger::i;

void LevelChanger::OnCreated() {
  if (!i.Claim(this)) return;
  auto& scenes = runtime().GetSystem<engine::SceneManager>();
  scenes.activeSceneChanged.AddListener(*this, [](int, int scene) {
    auto info = engine::Assets::FindScene(scene);
    engine::Log::Info("Scene " + std::to_string(scene) + " (" + (info ? info->name : std::string("?")) +
                      ") active");
  });
}

void LevelChanger::FadeToLevel(int levelIndex) {
  LoadingScreen* loadingScreen = LoadingScreen::i.get();
  if (!loadingScreen) {
    engine::Log::Error("FadeToLevel(" + std::to_string(levelIndex) + "): no loading screen");
    return;
  }
  if (loadingScreen->loading) return;
  if (!engine::Assets::FindScene(levelIndex)) {
    engine::Log::Error("FadeToLevel(" + std::to_string(levelIndex) + "): there is no such scene");
    return;
  }
  // Set only once the checks have passed; a refused request that set it would block every later
  // change, since only a finished load clears it.
  loadingScreen->loading = true;
  levelToLoad = levelIndex;
  if (levelIndex == SceneIndex(Scene::HowToPlay)) {
    // The first request marks the page as shown and still loads it; the second is redirected.
    // Without a SystemManager there is no record, so the page is loaded each time.
    if (SystemManager* state = SystemManager::i.get()) {
      if (state->howToPlayShowed)
        levelToLoad = SceneIndex(Scene::Selection);
      else
        state->howToPlayShowed = true;
    }
  }
  // Room messages wait from here until the new scene is up (the fade takes a second).
  runtime().GetSystem<engine::SceneManager>().AnnounceChange(levelToLoad);
  if (animator) animator->SetTrigger("FadeOut");
  StartRoutine(FadeOut());
}

engine::Routine LevelChanger::FadeOut() {
  // Real seconds are needed here: a wait in game time would never end at time scale 0.
  co_await engine::WaitRealSeconds(kFadeOutSeconds);
  OnFadeComplete();
}

void LevelChanger::FadeToNextLevel() {
  auto* scenes = runtime().FindSystem<engine::SceneManager>();
  // With scene 2 active this asks for 3. Past the last scene, FadeToLevel finds no such scene and
  // refuses. Without a scene system the request is for scene 1.
  FadeToLevel((scenes ? scenes->activeSceneIndex() : 0) + 1);
}

void LevelChanger::FadetoLevelDelay(int level, float time) { StartRoutine(FadeToLevelDelayCorutine(level, time)); }

engine::Routine LevelChanger::FadeToLevelDelayCorutine(int level, float time) {
  // Negative, NaN and infinite times become 0, so the wait is sure to end.
  if (!std::isfinite(time) || time < 0.f) time = 0.f;
  co_await engine::WaitSeconds(time);
  FadeToLevel(level);
}

void LevelChanger::OnFadeComplete() {
  if (LoadingScreen* loadingScreen = LoadingScreen::i.get()) loadingScreen->StartLoading(levelToLoad);
}

void LevelChanger::MainMenu() {
  if (mp::Active().IsConnected())
    OnlineManager::DisconnectFromService();
  else
    FadeToLevel(SceneIndex(Scene::StartMenu));
}

void LevelChanger::Disconnect() {
  // The room is left while the connection still exists, and the connection is then tested afresh
  // because leaving may have changed it.
  if (mp::Active().InRoom()) OnlineManager::LeaveRoom(true);
  if (mp::Active().IsConnected()) OnlineManager::DisconnectFromService();
}

void LevelChanger::ExitGame() { engine::Application::Quit(); }

ENGINE_REFLECT(LevelChanger) {
  Field("animator", &LevelChanger::animator);
  Method("FadeToLevel", &LevelChanger::FadeToLevel);
  Method("FadeToNextLevel", &LevelChanger::FadeToNextLevel);
  Method("OnFadeComplete", &LevelChanger::OnFadeComplete);
  Method("MainMenu", &LevelChanger::MainMenu);
  Method("Disconnect", &LevelChanger::Disconnect);
  Method("ExitGame", &LevelChanger::ExitGame);
}

}  // namespace vantor
