#pragma once
// The older form of the graphics settings, still carried by some scenes. On its first frame it
// does what GraphicsManager does, with other constants: time scale 1.25 without reading the game
// speed, no frame-rate request, medium and low sizes at 0.6667 and 0.3337 of the display for every
// display size, a missing frame cap applying nothing, a stricter automatic choice that also caps
// the frame rate on slow phones, no preset event, and no registration in a static handle.
#include "core/GraphicsManager.h"

namespace vantor {

class GameManager : public GraphicsOptions {
 public:
  static constexpr float kTimeScale = 1.25f;

  // The automatic choice: below 10 frames a second low and capped; below 30 medium and capped;
  // below 45 medium; otherwise full.
  GameManager();

  // In an online battle, or without `cap`: vertical sync 1, 60 frames a second, stores 0;
  // otherwise vertical sync 0, 30 frames a second, stores 1.
  void CapFrameRate(bool cap) override;
  // Quality level := `value` truncated (bound to a slider).
  void changeQuality(float value);

  void OnFirstFrame() override;
  void OnDestroyed() override;

 protected:
  // The full preset is skipped when the screen already has the full height.
  void UsePreset(Preset preset) override;
  // The registered GraphicsManager's panel.
  engine::Object* SettingsPanel() const override;
};

}  // namespace vantor
