#pragma once
// The desktop front end: a window that shows the game and takes its input. It opens before the
// first scene loads (so that start-up sees the real display), then runs the frame loop in real
// time: input events, one runtime frame, sound, the scene through the main camera, the UI on
// top, and the wait for the next frame (vertical sync or the target frame rate, as the game set
// them). It depends on the engine only; the game never sees SDL.
//
// The window follows what the game asks of the screen: a lower quality preset draws the scene
// at a fraction of the window's resolution (the UI stays sharp), full-screen requests are left to
// the player (F11 switches), opening an address uses the desktop's browser, and quitting ends the
// loop. A screenshot (--screenshot) is taken of the last frame when the run ends, and timed ones
// (--screenshot-at) at moments of the run; each names the objects in view and where they stand.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_render.h>
#include <SDL_video.h>

#include "desktop/AudioOutput.h"
#include "desktop/FontCache.h"
#include "desktop/FrameClock.h"
#include "desktop/PointerRouter.h"
#include "desktop/ScenePainter.h"
#include "desktop/UiPainter.h"
#include "engine/core/Runtime.h"

namespace desktop {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  std::optional<int64_t> frames;
  std::optional<double> seconds;  // of unscaled game time, which follows real time
  std::string screenshot;
  std::vector<std::string> clicks;  // "SECONDS:X,Y"
  std::vector<std::string> shots;   // "SECONDS:FILE.png"
};

// A click the run makes by itself at a moment of unscaled time, at window pixels.
struct ScriptedClick {
  double seconds = 0.0;
  int x = 0;
  int y = 0;
};
// "SECONDS:X,Y" with SECONDS >= 0 and X, Y in 0..16384; nothing for anything else.
std::optional<ScriptedClick> ParseClick(std::string_view text);

// A screenshot the run takes by itself at a moment of unscaled time.
struct TimedShot {
  double seconds = 0.0;
  std::string file;
};
// "SECONDS:FILE" with SECONDS >= 0 and a file name; nothing for anything else.
std::optional<TimedShot> ParseShot(std::string_view text);

class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Opens the window; false with the reason when there is no display to open it on.
  bool Open(const DesktopOptions& options, std::string& reason);
  // The frame loop; returns the exit status (1 when a screenshot was asked and not saved).
  int Run(engine::Runtime& runtime);

 private:
  void Render(engine::Runtime& runtime);
  void DrawScene(engine::Runtime& runtime, int width, int height);
  void FollowVsync();
  void ToggleFullScreen();
  bool SaveScreenshot(engine::Runtime& runtime, const std::string& path);
  void PushScriptedClicks(double now);
  // Takes the timed screenshots that are due; false when one could not be saved.
  bool TakeTimedShots(engine::Runtime& runtime, double now);
  void Close();

  DesktopOptions options_;
  std::vector<ScriptedClick> clicks_;
  std::vector<TimedShot> shots_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* sceneTarget_ = nullptr;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  bool targetsSupported_ = false;
  float sceneScale_ = 1.f;
  int vSyncAsked_ = -1;
  bool vSyncOn_ = false;
  int refreshRate_ = 60;
  bool videoStarted_ = false;

  FontCache fonts_;
  UiPainter ui_{fonts_};
  ScenePainter scene_;
  PointerRouter pointer_;
  AudioOutput audio_;
  FrameClock clock_;
};

}  // namespace desktop
