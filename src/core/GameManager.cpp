/*
 * Sets up graphics when a scene starts and handles later changes to the frame cap and quality
 * level. The constructor hands its frame-rate thresholds to the base class; the first frame sets
 * the time scale, derives sizes from the display, then applies the stored choices. The time scale
 * outlives the component, so destruction resets it.
 */
#include "core/GameManager.h"

#include <cmath>
#include <string>

#include "core/GameController.h"
#include "engine/anim/StateMachine.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

using Preset = GraphicsOptions::Preset;
// Limits rise, with the catch-all last: 20 frames a second passes the 10 row and gets medium,
// capped.
constexpr GraphicsOptions::AutoPreset kAutoPresets[] = {
    {10.f, Preset::Low, true},
    {30.f, Preset::Medium, true},
    {45.f, Preset::Medium, false},
    {GraphicsOptions::kAnyFps, Preset::Full, false},
};

}  // namespace

GameManager::GameManager() : GraphicsOptions(kAutoPresets) {}

void GameManager::OnFirstFrame() {
  engine::Time::SetTimeScale(kTimeScale);
  engine::Log::Info("Time scale " + std::to_string(engine::Time::timeScale()));

  const engine::Resolution native = engine::Screen::currentResolution();
  // On a 1920x1080 display the factors give about 1280x720 and 640x360.
  ComputeSizes(native.width, native.height, 0.6667f, 0.3337f, false);

  // A missing frame cap leaves the frame rate alone.
  ApplyStoredChoices(-1);
}

void GameManager::OnDestroyed() {
  // Leaving the battle's time scale behind would speed up every later scene.
  runtime().SetTimeScale(1.f);
}

void GameManager::UsePreset(Preset preset) { ApplyPreset(preset, false, nullptr); }

void GameManager::CapFrameRate(bool cap) {
  const bool onlineBattle = GameController::OnlineBattle();
  // An online battle overrides a requested cap and also stores 0, so the earlier choice is lost.
  if (onlineBattle || !cap) {
    engine::QualitySettings::SetVSyncCount(1);
    engine::Application::SetTargetFrameRate(60);
    engine::Settings::SetInt(kFrameCapKey, 0);
  } else {
    engine::QualitySettings::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(30);
    engine::Settings::SetInt(kFrameCapKey, 1);
  }
}

void GameManager::changeQuality(float value) {
  // Converting NaN or infinity to int is undefined in C++.
  if (!std::isfinite(value)) {
    engine::Log::Warning("GameManager: quality level not finite; ignored");
    return;
  }
  engine::QualitySettings::SetQualityLevel(static_cast<int>(value), true);
}

// Null while no GraphicsManager is registered.
engine::Object* GameManager::SettingsPanel() const {
  return GraphicsManager::i ? GraphicsManager::i->debug.get() : nullptr;
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(GameManager) {
  Base<GraphicsOptions>();
  Method("changeQuality", &GameManager::changeQuality);
}
}  // namespace vantor
