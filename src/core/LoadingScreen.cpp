/*
 * Couples a background load to a percentage counter. StartLoading resets the counter and starts
 * LoadScene, which holds back the new scene's activation and watches the load each frame.
 * Meanwhile OnFrame turns real time into fixed steps, and Step moves `num` toward 100. The two
 * sides meet in shared fields: LoadScene sets `speed` from the load's progress and reads `num` to
 * decide when the scene may activate. Once the load is done it hides the screen, triggers the
 * fade-in and clears `loading`, which lets the scene changer accept requests again.
 */
#include "core/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CloudController.h"
#include "frontend/SpriteUIAnimation.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<LoadingScreen> LoadingScreen::i;

namespace {
// A long stall is not replayed as a burst of counter steps.
constexpr int kMaxStepsPerFrame = 20;
}  // namespace

void LoadingScreen::OnCreated() {
  if (!i.Claim(this)) return;
}

void LoadingScreen::ShowScreen(bool shown) {
  if (bg) bg->SetEnabled(shown);
  if (logo) logo->SetEnabled(shown);
  if (progress) progress->SetEnabled(shown);
  if (vsText) vsText->SetActive(shown);
}

void LoadingScreen::ShowTutorial(bool shown) {
  if (tutorial01) tutorial01->object().SetActive(shown);
}

void LoadingScreen::StartLoading(int scene) {
  num = 0.f;
  speed = kStartSpeed;
  stepClock_ = 0.f;
  ShowScreen(true);
  StartRoutine(LoadScene(scene));
}

engine::Routine LoadingScreen::LoadScene(int scene) {
  // ShowScreen has just switched the VS display on with the rest, so it is hidden again here and
  // returns only for an online battle.
  if (vsText) vsText->SetActive(false);
  const bool serviceConnected = mp::Active().IsConnected();
  const bool offlineBattle = scene == SceneIndex(Scene::Battle) && !serviceConnected;
  if (scene == SceneIndex(Scene::Battle) && serviceConnected && CloudController::i && CloudController::i->IsConnected()) {
    if (vsText) vsText->SetActive(true);
    const SystemManager* state = SystemManager::i.get();
    if (hostText) hostText->text = state && state->qvPlayer.username ? *state->qvPlayer.username : std::string();
    if (guestText) guestText->text = OnlineManager::i ? OnlineManager::i->OpUsername : std::string();
  }
  if (offlineBattle) {
    ShowTutorial(true);
    co_await engine::WaitRealSeconds(kTutorialSeconds);
  }
  asyncOperation = runtime().GetSystem<engine::SceneManager>().LoadSceneAsync(scene);
  // Held back from the start, so that a quick load cannot switch scenes before the counter has run
  // up.
  asyncOperation->allowSceneActivation = false;
  while (true) {
    // A failed load leaves by the same path, so the screen is still removed and `loading` cleared.
    if (asyncOperation->isDone()) {
      if (asyncOperation->failed())
        engine::Log::Error("Scene " + std::to_string(scene) + " could not be loaded");
      if (offlineBattle) ShowTutorial(false);
      ShowScreen(false);
      // Without an operation OnFrame stops stepping, so the text cleared next is not written
      // again.
      asyncOperation.reset();
      if (progress) progress->text.clear();
      if (LevelChanger::i && LevelChanger::i->animator) LevelChanger::i->animator->SetTrigger("FadeIn");
      loading = false;
      co_return;
    }
    const float p = asyncOperation->progress();
    // Up to 0.3 the speed stays as it was. At 0.1 each step leaves 90% of the remaining distance,
    // so a counter starting at 0 passes 99 after 44 steps, about 0.88 s.
    if (p >= 0.9f)
      speed = 0.1f;
    else if (p > 0.5f)
      speed = 0.005f;
    else if (p > 0.3f)
      speed = 0.001f;
    if (num > 99.f) asyncOperation->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
}

void LoadingScreen::OnFrame() {
  if (!asyncOperation) return;
  stepClock_ += runtime().time().unscaledDeltaTime;
  // The small tolerance keeps rounding from delaying a step that is due. A frame of 0.05 s runs
  // two steps and carries 0.01 s over.
  for (int n = 0; stepClock_ >= kStepSeconds - 1e-6f && n < kMaxStepsPerFrame; ++n) {
    stepClock_ -= kStepSeconds;
    Step();
  }
  // Drops the backlog: a stall of 1 s runs 20 steps (0.4 s), and the 0.6 s left is cut to 0.02 s.
  stepClock_ = std::min(stepClock_, kStepSeconds);
}

void LoadingScreen::Step() {
  // Limiting the factor to 0 to 1 keeps `num` from passing 100; a non-finite speed halts the
  // counter. At 0.1 it goes 0, 10, 19.
  const float s = std::isfinite(speed) ? std::clamp(speed, 0.f, 1.f) : 0.f;
  num += (100.f - num) * s;
  if (progress) progress->text = std::to_string(static_cast<int>(std::trunc(num))) + "%";
}

ENGINE_REFLECT(LoadingScreen) {
  Field("bg", &LoadingScreen::bg);
  Field("logo", &LoadingScreen::logo);
  Field("progress", &LoadingScreen::progress);
  Field("vsText", &LoadingScreen::vsText);
  Field("hostText", &LoadingScreen::hostText);
  Field("guestText", &LoadingScreen::guestText);
  Field("tutorial01", &LoadingScreen::tutorial01);
  Method("StartLoading", &LoadingScreen::StartLoading);
}

}  // namespace vantor
