#pragma once
// Graphics options of the battle scene: the battle's time scale from the game-speed setting, a
// frame-rate request of 60 frames a second, three render presets (full, medium and low size with
// matching quality levels), an automatic choice of preset from the measured frame rate when none
// is stored, a 30 frames-a-second cap, and an event when a preset is applied.
//
// Stored settings: "GameSpeed" (read only; missing reads as 0 here), "userQualityGraphics"
// (0 or missing automatic, 1 low, 2 medium, 3 full) and "userFrameCap" (1 caps at 30).
//
// GraphicsOptions holds what GraphicsManager and the older GameManager share: the frame-rate
// measure, the preset sizes and the preset buttons.
#include <functional>
#include <limits>
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace vantor {

class GraphicsOptions : public engine::Component {
 public:
  enum class Preset { Low = 1, Medium = 2, Full = 3 };
  // One row of the automatic choice: below `belowFps` measured frames a second, `preset`; with
  // `cap` the frame rate is capped too and its switch shown on.
  struct AutoPreset {
    float belowFps;
    Preset preset;
    bool cap;
  };
  // The bound of a last row, which takes every rate the rows above leave.
  static constexpr float kAnyFps = std::numeric_limits<float>::infinity();

  // Measured frames per second (real time) and the smoothed frame time (game time).
  float fps = 0.f;
  float deltaTime = 0.f;

  int originalHeight = 0, originalWidth = 0;
  int medResH = 0, medResW = 0;
  int minResH = 0, minResW = 0;

  // Captions of the three preset buttons: the chosen one white, the others black.
  engine::Ref<engine::ui::Text> max, med, min;
  engine::Ref<engine::ui::Toggle> frameCapToogle;
  engine::Ref<engine::ui::Text> fpsText;
  // The stored values as read at start.
  int userQualityGraphics = 0;
  int userFrameCap = 0;
  // The settings panel, whose animation has the trigger "toogle".
  engine::Ref<engine::Object> debug;

  // Updates the measure with one frame's scaled delta time and the time scale. A frame without
  // game time (paused, or a zero-length frame) leaves the measure as it was, so the rate never
  // comes from a division by zero.
  void MeasureFrame(float frameDeltaTime, float timeScale);

  // The preset sizes from the display's native size: medium and low are the native size times the
  // factors, truncated; with `keepSmallDisplays` a display below 720 pixels on either side keeps its
  // native size for both.
  void ComputeSizes(int nativeWidth, int nativeHeight, float mediumFactor, float lowFactor, bool keepSmallDisplays);

  static constexpr const char* kQualityKey = "userQualityGraphics";
  static constexpr const char* kFrameCapKey = "userFrameCap";

  // The three presets, as each form applies them.
  void setMinRes();
  void setMedRes();
  void setOriginalRes();
  virtual void CapFrameRate(bool cap) = 0;
  // Sets the trigger "toogle" on the settings panel's animation.
  void toogleSettings();
  // The automatic choice by the measured frame rate: the first of the form's rows whose bound is
  // above the rate, else the last.
  void SetInitialRes();

  void OnFrame() override;

 protected:
  // `autoPresets`: the form's rows of the automatic choice (static data).
  explicit GraphicsOptions(std::span<const AutoPreset> autoPresets) : autoPresets_(autoPresets) {}
  // What each form does to apply a preset.
  virtual void UsePreset(Preset preset) = 0;
  // The settings panel (null: none); `debug` unless the form says otherwise.
  virtual engine::Object* SettingsPanel() const;
  // The stored preset, or with none the automatic choice 5 seconds later; then the stored frame
  // cap (`frameCapDefault` when missing): 1 caps and shows the switch on, 0 uncaps, other values
  // leave the frame rate alone.
  void ApplyStoredChoices(int frameCapDefault);
  // Applies a preset: when `always` or the screen height differs from the preset's, sets the
  // quality level, stores the preset, calls `changed` and restores the vertical sync before
  // changing the screen size; then recolours the buttons in any case.
  void ApplyPreset(Preset preset, bool always, const std::function<void()>& changed);
  void Recolor(Preset preset);

 private:
  std::span<const AutoPreset> autoPresets_;
};

class GraphicsManager : public GraphicsOptions {
 public:
  static engine::InstanceHandle<GraphicsManager> i;

  // Raised when a preset changes the quality (after the preset is stored).
  engine::Event<> graphicsChange;

  // Time scale for "GameSpeed" 0, 1, 2; any other value gives kOtherSpeedScale.
  static float TimeScaleForGameSpeed(int gameSpeed);
  static constexpr float kOtherSpeedScale = 1.25f;

  // The automatic choice: below 35 frames a second low, below 50 medium, else full.
  GraphicsManager();

  // Vertical sync off; 30 frames a second when `cap`, else 60; stores "userFrameCap" 1 or 0.
  void CapFrameRate(bool cap) override;

  void OnFirstFrame() override;
  void OnDestroyed() override;

 protected:
  // The full preset always applies; every preset raises graphicsChange.
  void UsePreset(Preset preset) override;
};

}  // namespace vantor
