/*
 * Sets the battle's time scale and frame rate and switches between three render presets. On the
 * first frame GraphicsManager derives the preset sizes from the display and applies the stored
 * choices; with no stored preset, SetInitialRes picks one later from the frame rate that OnFrame
 * averages. GraphicsOptions holds the shared steps and calls UsePreset and CapFrameRate, which the
 * subclass supplies; UsePreset passes the preset on to ApplyPreset. ComputeSizes must run before a
 * preset is applied, since the sizes start at 0.
 */
#include "core/GraphicsManager.h"

#include <cmath>
#include <string>

#include "core/BattleSettings.h"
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

// --- shared -----------------------------------------------------------------------------------

void GraphicsOptions::MeasureFrame(float frameDeltaTime, float timeScale) {
  if (!std::isfinite(frameDeltaTime) || !std::isfinite(timeScale) || frameDeltaTime <= 0.f || timeScale <= 0.f) return;
  // Each frame moves the average a tenth of the way to the new value: from 0.020, a frame of 0.030
  // gives 0.021. It starts at 0, so the first frames read a rate far above the true one.
  deltaTime += (frameDeltaTime - deltaTime) * 0.1f;
  // Both values carry the time scale, so the division cancels it: 0.0255 seconds of game time at
  // scale 1.275 is 0.02 real seconds, about 50 frames a second.
  if (deltaTime > 0.f) fps = std::ceil(timeScale / deltaTime);
}

void GraphicsOptions::OnFrame() {
  MeasureFrame(engine::Time::deltaTime(), engine::Time::timeScale());
  if (fpsText) fpsText->text = std::to_string(static_cast<long long>(fps));
}

void GraphicsOptions::ComputeSizes(int nativeWidth, int nativeHeight, float mediumFactor, float lowFactor,
                                   bool keepSmallDisplays) {
  originalWidth = nativeWidth;
  originalHeight = nativeHeight;
  if (keepSmallDisplays && (nativeHeight < 720 || nativeWidth < 720)) {
    medResW = minResW = nativeWidth;
    medResH = minResH = nativeHeight;
    return;
  }
  // 1920 by 1080 with factors 0.75 and 0.5 gives 1440 by 810 and 960 by 540.
  medResW = static_cast<int>(static_cast<float>(nativeWidth) * mediumFactor);
  medResH = static_cast<int>(static_cast<float>(nativeHeight) * mediumFactor);
  minResW = static_cast<int>(static_cast<float>(nativeWidth) * lowFactor);
  minResH = static_cast<int>(static_cast<float>(nativeHeight) * lowFactor);
}

void GraphicsOptions::ApplyPreset(Preset preset, bool always, const std::function<void()>& changed) {
  int w = originalWidth, h = originalHeight;
  if (preset == Preset::Low) w = minResW, h = minResH;
  if (preset == Preset::Medium) w = medResW, h = medResH;
  // Only heights are compared; when they match and `always` is false, the choice is neither stored
  // nor announced, and just the captions change.
  if (always || engine::Screen::height() != h) {
    // Read before SetQualityLevel, so that the count in force beforehand can be put back, even
    // after a listener in `changed` has altered it.
    const int vSync = engine::QualitySettings::vSyncCount();
    engine::QualitySettings::SetQualityLevel(static_cast<int>(preset), true);
    engine::Settings::SetInt(kQualityKey, static_cast<int>(preset));
    if (changed) changed();
    // The quality change never alters the vertical-sync setting.
    engine::QualitySettings::SetVSyncCount(vSync);
    engine::Screen::SetResolution(w, h, true);
  }
  Recolor(preset);
}

void GraphicsOptions::ApplyStoredChoices(int frameCapDefault) {
  userQualityGraphics = engine::Settings::GetInt(kQualityKey, 0);
  switch (userQualityGraphics) {
    case 1: UsePreset(Preset::Low); break;
    case 2: UsePreset(Preset::Medium); break;
    case 3: UsePreset(Preset::Full); break;
    // Takes unknown stored values as well as 0; the delay gives the frame-rate average time to
    // settle before SetInitialRes reads it.
    default: Invoke("SetInitialRes", 5.f); break;
  }

  userFrameCap = engine::Settings::GetInt(kFrameCapKey, frameCapDefault);
  if (userFrameCap == 1) {
    CapFrameRate(true);
    if (frameCapToogle) frameCapToogle->SetIsOn(true);
  } else if (userFrameCap == 0) {
    CapFrameRate(false);
  }
}

void GraphicsOptions::setMinRes() { UsePreset(Preset::Low); }
void GraphicsOptions::setMedRes() { UsePreset(Preset::Medium); }
void GraphicsOptions::setOriginalRes() { UsePreset(Preset::Full); }

engine::Object* GraphicsOptions::SettingsPanel() const { return debug.get(); }

void GraphicsOptions::toogleSettings() {
  if (engine::Object* panel = SettingsPanel())
    if (auto* anim = panel->GetComponent<engine::StateMachine>()) anim->SetTrigger("toogle");
}

void GraphicsOptions::SetInitialRes() {
  if (autoPresets_.empty()) return;
  const AutoPreset* chosen = &autoPresets_.back();
  // Rows must be in rising order of bound, because the first match wins: a rate of 42 passes over
  // 35 and takes the row for 50. A rate still at 0 takes the first row.
  for (const AutoPreset& row : autoPresets_)
    if (fps < row.belowFps) {
      chosen = &row;
      break;
    }
  UsePreset(chosen->preset);
  if (chosen->cap) {
    CapFrameRate(true);
    if (frameCapToogle) frameCapToogle->SetIsOn(true);
  }
}

void GraphicsOptions::Recolor(Preset preset) {
  const engine::Ref<engine::ui::Text>* chosen = preset == Preset::Low ? &min : preset == Preset::Medium ? &med : &max;
  for (const engine::Ref<engine::ui::Text>* caption : {&max, &med, &min})
    if (*caption) (*caption)->color = caption == chosen ? engine::Color::white() : engine::Color::black();
}

// --- GraphicsManager ------------------------------------------------------------------------------

engine::InstanceHandle<GraphicsManager> GraphicsManager::i;

namespace {

using Preset = GraphicsOptions::Preset;
constexpr GraphicsOptions::AutoPreset kAutoPresets[] = {
    {35.f, Preset::Low, false},
    {50.f, Preset::Medium, false},
    {GraphicsOptions::kAnyFps, Preset::Full, false},
};

}  // namespace

// The base keeps only a span, so the table must outlive the component; its static storage sees to
// that.
GraphicsManager::GraphicsManager() : GraphicsOptions(kAutoPresets) {}

float GraphicsManager::TimeScaleForGameSpeed(int gameSpeed) {
  switch (gameSpeed) {
    case 0: return 1.15f;
    case 1: return 1.275f;
    case 2: return 1.4f;
    default: return kOtherSpeedScale;
  }
}

void GraphicsManager::OnFirstFrame() {
  // A second copy removes itself but still applies the settings once.
  i.Claim(this);

  engine::Time::SetTimeScale(TimeScaleForGameSpeed(BattleSettings::GameSpeed()));
  engine::Log::Info("Time scale " + std::to_string(engine::Time::timeScale()));

  engine::QualitySettings::SetVSyncCount(0);
  engine::Application::SetTargetFrameRate(60);

  const engine::Resolution native = engine::Screen::currentResolution();
  ComputeSizes(native.width, native.height, 0.75f, 0.5f, true);

  ApplyStoredChoices(0);
}

void GraphicsManager::OnDestroyed() {
  // Only the registered service owns the time scale (a removed copy must not reset it).
  if (i.Holds(this)) runtime().SetTimeScale(1.f);
}

// The screen may already have the native height when full is chosen; without `always` that choice
// would then be neither stored nor announced.
void GraphicsManager::UsePreset(Preset preset) {
  ApplyPreset(preset, preset == Preset::Full, [this] { graphicsChange.Invoke(); });
}

void GraphicsManager::CapFrameRate(bool cap) {
  engine::QualitySettings::SetVSyncCount(0);
  engine::Application::SetTargetFrameRate(cap ? 30 : 60);
  engine::Settings::SetInt(kFrameCapKey, cap ? 1 : 0);
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(GraphicsOptions) {
  Field("max", &GraphicsOptions::max);
  Field("med", &GraphicsOptions::med);
  Field("min", &GraphicsOptions::min);
  Field("frameCapToogle", &GraphicsOptions::frameCapToogle);
  Field("fpsText", &GraphicsOptions::fpsText);
  Field("debug", &GraphicsOptions::debug);
  Method("setMinRes", &GraphicsOptions::setMinRes);
  Method("setMedRes", &GraphicsOptions::setMedRes);
  Method("setOriginalRes", &GraphicsOptions::setOriginalRes);
  // The pointer names a virtual method, so a call through it reaches the subclass's override.
  Method("CapFrameRate", &GraphicsOptions::CapFrameRate);
  Method("toogleSettings", &GraphicsOptions::toogleSettings);
  Method("SetInitialRes", &GraphicsOptions::SetInitialRes);
}

ENGINE_REFLECT(GraphicsManager) { Base<GraphicsOptions>(); }
}  // namespace vantor
