/*
 * Opens an SDL window and renderer, then drives the runtime one step per frame, with input fed in
 * before the step and sound and drawing after it. Open must succeed before Run, which returns 1 at
 * once without a renderer. Open also parses the scripted clicks and timed screenshots into lists
 * sorted by time, and Run takes them from the front as unscaled time passes. The handlers Open
 * installs capture this object, so Close removes them before it tears down the window. The scene
 * scale set by the resolution handler takes effect at the next DrawScene.
 */
#include "desktop/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "desktop/InputFeeder.h"
#include "desktop/PngWriter.h"
#include "desktop/SdlMicrophone.h"
#include "engine/app/Application.h"
#include "engine/app/Facilities.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"
#include "engine/core/Log.h"

namespace desktop {

namespace {

// Lower bound of the scene's scale: a request for height 100 on a 1080 display would be 0.09 and
// becomes 0.25.
constexpr float kMinSceneScale = 0.25f;
constexpr int kMaxCoordinate = 16384;

// One variable that is set and not empty is enough, so a video driver named in SDL_VIDEODRIVER
// passes without either display variable.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

}  // namespace

std::optional<ScriptedClick> ParseClick(std::string_view text) {
  if (text.size() > 64) return std::nullopt;
  const std::string s(text);
  double seconds = 0;
  int x = 0, y = 0;
  char extra = 0;
  // The last %c catches trailing text: "2.5:100,200" fills three fields and passes, "2.5:100,200x"
  // fills four and is refused.
  if (std::sscanf(s.c_str(), "%lf:%d,%d%c", &seconds, &x, &y, &extra) != 3) return std::nullopt;
  // sscanf also reads "inf" and "nan" as numbers, hence the finite test.
  if (!std::isfinite(seconds) || seconds < 0 || x < 0 || y < 0 || x > kMaxCoordinate || y > kMaxCoordinate)
    return std::nullopt;
  return ScriptedClick{seconds, x, y};
}

std::optional<TimedShot> ParseShot(std::string_view text) {
  // The first colon ends the time, so the file name may hold more of them: "3:a:b.png" gives 3 and
  // "a:b.png".
  const size_t colon = text.find(':');
  if (text.size() > 4096 || colon == std::string_view::npos || colon + 1 >= text.size()) return std::nullopt;
  const std::string number(text.substr(0, colon));
  double seconds = 0;
  char extra = 0;
  // A count of 2 means text was left after the number, as in "3s:a.png".
  if (std::sscanf(number.c_str(), "%lf%c", &seconds, &extra) != 1 || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return TimedShot{seconds, std::string(text.substr(colon + 1))};
}

Desktop::Desktop() = default;

Desktop::~Desktop() { Close(); }

bool Desktop::Open(const DesktopOptions& options, std::string& reason) {
  options_ = options;
  if (!HasDisplay()) {
    reason = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    reason = SDL_GetError();
    // videoStarted_ is still false, so Close would not undo this partial start.
    SDL_Quit();
    return false;
  }
  videoStarted_ = true;
  // Game pads are optional: a failure here is logged and the window opens all the same.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::Log::Info(std::string("No game pads (") + SDL_GetError() + ")");

  window_ = SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    reason = SDL_GetError();
    Close();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Falls back to software drawing when no accelerated renderer with texture targets can be made.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    reason = SDL_GetError();
    Close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  targetsSupported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;

  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.w > 0 && mode.h > 0) {
    // SDL reports a refresh rate of 0 when it does not know it; 60 stands in.
    refreshRate_ = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    engine::Screen::SetDisplay(mode.w, mode.h, refreshRate_);
  }
  // The size is read back because the window manager may not grant the one asked for.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  engine::Screen::SetWindowSize(w, h);
  pointer_.SetWindowSize(w, h);
  pointer_.SetTextMeasure(ui_.Measure());
  engine::Log::Info("Window " + std::to_string(w) + " x " + std::to_string(h) + " (" +
                    (info.name ? info.name : "unknown") + " renderer)");

  fonts_.Open();
  // The result is ignored on purpose: without a sound device the game still runs.
  audio_.Open();
  // Voice chat records from SDL's recording device, unless the command line chose another source.
  if (!engine::Microphone::HasFactory()) SdlMicrophone::Install();

  for (const std::string& text : options.clicks) {
    if (auto click = ParseClick(text)) clicks_.push_back(*click);
    else engine::Log::Warning("Ignored the scripted click '" + text + "' (expected SECONDS:X,Y)");
  }
  // PushScriptedClicks looks only at the front, so the list must be in time order. The stable sort
  // keeps clicks of the same moment in the order they were given.
  std::stable_sort(clicks_.begin(), clicks_.end(),
                   [](const ScriptedClick& a, const ScriptedClick& b) { return a.seconds < b.seconds; });
  for (const std::string& text : options.shots) {
    if (auto shot = ParseShot(text)) shots_.push_back(*shot);
    else engine::Log::Warning("Ignored the timed screenshot '" + text + "' (expected SECONDS:FILE)");
  }
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const TimedShot& a, const TimedShot& b) { return a.seconds < b.seconds; });

  engine::Facilities::SetPlatform(engine::RuntimePlatform::Desktop);
  engine::Facilities::SetOpenUrlHandler([](const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) engine::Log::Warning("Could not open " + address + ": " + SDL_GetError());
  });
  engine::Facilities::SetResolutionHandler([this](const engine::ResolutionRequest& request) {
    // A preset below the display's size draws the scene at that fraction of the window.
    const int display = engine::Screen::currentResolution().height;
    // A request of height 720 on a 1080 display gives 0.67; one above the display's height is held
    // at 1, as is the scale when the display is unknown.
    sceneScale_ = display > 0 ? std::clamp(static_cast<float>(request.height) / static_cast<float>(display),
                                           kMinSceneScale, 1.f)
                              : 1.f;
    // The request does not resize the window, so Screen is told the window's real size.
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) engine::Screen::SetWindowSize(ww, wh);
    engine::Log::Info("Scene drawn at " + std::to_string(static_cast<int>(std::lround(sceneScale_ * 100))) +
                      "% of the window" + (request.fullScreen ? " (full screen is left to F11)" : ""));
  });
  return true;
}

// Also runs when Open fails halfway and again from the destructor, so each step copes with what
// was never made or is already gone. The order matters: textures go before their renderer, the
// renderer before its window, and SDL_Quit comes last because the steps above still use SDL.
void Desktop::Close() {
  engine::Facilities::SetOpenUrlHandler({});
  engine::Facilities::SetResolutionHandler({});
  audio_.Detach();
  audio_.Close();
  fonts_.ClearTextures();
  if (sceneTarget_) SDL_DestroyTexture(sceneTarget_);
  sceneTarget_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_Quit();
  videoStarted_ = false;
}

// Touches the renderer only when the game's setting changes. vSyncAsked_ starts at -1, so a
// setting of 0 is also applied on the first frame.
void Desktop::FollowVsync() {
  const int asked = engine::QualitySettings::vSyncCount();
  if (asked == vSyncAsked_) return;
  vSyncAsked_ = asked;
  // True only when vertical sync was asked for and the renderer accepted it; Run relies on this to
  // decide whether it must wait by itself. Counts above 1 are treated as 1.
  vSyncOn_ = SDL_RenderSetVSync(renderer_, asked > 0 ? 1 : 0) == 0 && asked > 0;
}

// Uses the desktop's own mode rather than switching the display's. The size change comes back as a
// window event, through which Run updates Screen and the pointer.
void Desktop::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Desktop::TakeTimedShots(engine::Runtime& runtime, double now) {
  bool saved = true;
  while (!shots_.empty() && shots_.front().seconds <= now) {
    const TimedShot shot = shots_.front();
    shots_.erase(shots_.begin());
    // The save stands left of && so that one failure does not skip the shots after it. All shots
    // due in the same frame get the same picture.
    saved = SaveScreenshot(runtime, shot.file) && saved;
  }
  return saved;
}

// Posts clicks to SDL's queue instead of calling the input code, so the next frame's poll handles
// them like those of a real mouse.
void Desktop::PushScriptedClicks(double now) {
  while (!clicks_.empty() && clicks_.front().seconds <= now) {
    const ScriptedClick c = clicks_.front();
    clicks_.erase(clicks_.begin());
    engine::Log::Info("Scripted click at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    const Uint32 windowId = SDL_GetWindowID(window_);
    SDL_Event e{};
    // The motion goes first, so that the pointer is already at the spot when the button goes down.
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = c.x;
    e.motion.y = c.y;
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.windowID = windowId;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      b.button.clicks = 1;
      b.button.x = c.x;
      b.button.y = c.y;
      SDL_PushEvent(&b);
    }
  }
}

int Desktop::Run(engine::Runtime& runtime) {
  if (!renderer_) return 1;
  audio_.Attach(runtime);
  InputFeeder input(runtime, pointer_);
  // Half a frame of tolerance: when the summed frame times land just short of the limit, rounding
  // does not cost an extra frame.
  constexpr double kHalfFrame = 0.5 / kDefaultFrameRate;
  bool first = true;
  bool shotFailed = false;
  for (int64_t frame = 0; !runtime.quitRequested(); ++frame) {
    // Tested before the frame runs, so a limit of 0 ends the run without a single step.
    if (options_.frames && frame >= *options_.frames) break;
    if (options_.seconds && runtime.time().unscaledTime >= *options_.seconds - kHalfFrame) break;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        engine::Application::Quit();
      } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        ToggleFullScreen();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        engine::Screen::SetWindowSize(e.window.data1, e.window.data2);
        pointer_.SetWindowSize(e.window.data1, e.window.data2);
      } else {
        input.Handle(e);
      }
    }
    // A quit found among the events ends the run before another step is made.
    if (runtime.quitRequested()) break;
    input.Update();

    const double dt = clock_.Tick();
    // The first step takes one nominal frame length, as the clock has no earlier frame to measure
    // from.
    runtime.Step(static_cast<float>(first ? 1.0 / kDefaultFrameRate : dt));
    first = false;
    PushScriptedClicks(runtime.time().unscaledTime);
    // After the step, so that the voices follow the state their sources have just reached.
    audio_.Sync();

    FollowVsync();
    Render(runtime);
    // Has to come between drawing and presenting: once presented, the back buffer's content is no
    // longer defined.
    if (!TakeTimedShots(runtime, runtime.time().unscaledTime)) shotFailed = true;
    SDL_RenderPresent(renderer_);
    const FramePacing pacing = PacingFor(engine::Application::targetFrameRate(),
                                         engine::QualitySettings::vSyncCount(), refreshRate_);
    // With vertical sync working, presenting has already waited. If the game wants it but the
    // renderer refused, the clock has to wait, or the loop would run unchecked.
    if (!(pacing.vsync && vSyncOn_)) clock_.Wait(pacing);
  }

  int status = shotFailed ? 1 : 0;
  if (!options_.screenshot.empty()) {
    // Draws the frame again, because the one in the loop has been presented and can no longer be
    // read back reliably.
    Render(runtime);
    if (!SaveScreenshot(runtime, options_.screenshot)) status = 1;
  }
  // The runtime belongs to the caller and may be destroyed before this object, so the listeners
  // must not stay on it.
  audio_.Detach();
  return status;
}

void Desktop::DrawScene(engine::Runtime& runtime, int width, int height) {
  // At practically full scale, or without texture targets, the scene goes straight to the window.
  if (sceneScale_ >= 0.999f || !targetsSupported_) {
    scene_.Draw(renderer_, runtime, width, height);
    return;
  }
  // At scale 2/3 a 1280 x 720 window gets an 853 x 480 target. The minimum of 1 keeps a tiny
  // window from asking for an empty texture.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale_)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale_)));
  // The texture is kept between frames and made anew only when its size changes.
  if (!sceneTarget_ || sw != targetWidth_ || sh != targetHeight_) {
    if (sceneTarget_) SDL_DestroyTexture(sceneTarget_);
    sceneTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
    targetWidth_ = sw;
    targetHeight_ = sh;
  }
  if (!sceneTarget_ || SDL_SetRenderTarget(renderer_, sceneTarget_) != 0) {
    // One failure turns scaling off from then on, so later frames draw at full size without trying
    // again.
    targetsSupported_ = false;
    scene_.Draw(renderer_, runtime, width, height);
    return;
  }
  scene_.Draw(renderer_, runtime, sw, sh);
  // The target must be the window again before the copy, which stretches the small picture over
  // all of it.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, sceneTarget_, nullptr, nullptr);
}

void Desktop::Render(engine::Runtime& runtime) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Nothing can be drawn into an output without area. The size is in output pixels, which may
  // differ from the window's size on dense displays.
  if (w <= 0 || h <= 0) return;
  DrawScene(runtime, w, h);
  ui_.Draw(renderer_, runtime, pointer_, w, h);
  fonts_.EndFrame();
}

// Reads back what the renderer holds now, so Render must have run with no present since. The
// object names and the limb count in the log also come from the scene painter's last drawing.
bool Desktop::SaveScreenshot(engine::Runtime& runtime, const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  // Three bytes per pixel with no padding between rows, hence the row length of w * 3 given to
  // both the read and the PNG writer.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0) {
    engine::Log::Error(std::string("Screenshot: the window could not be read: ") + SDL_GetError());
    return false;
  }
  if (!WritePng(path, w, h, pixels.data(), static_cast<size_t>(w) * 3)) return false;
  // Each object in view with the place its root object stands (the first of that name).
  std::string inView;
  for (const std::string& name : scene_.last().inView) {
    inView += (inView.empty() ? "" : ", ") + name;
    for (const auto& o : runtime.objects())
      if (o->name == name && !o->transform().parent() && !o->destroyPending()) {
        const engine::Vector3 p = o->transform().position();
        char at[96];
        // snprintf cuts off coordinates too long for the buffer, and the text still ends properly.
        std::snprintf(at, sizeof at, " at (%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.z));
        inView += at;
        break;
      }
  }
  engine::Log::Info("Screenshot saved to " + path + " (" + std::to_string(w) + " x " + std::to_string(h) +
                    "); in view: " + (inView.empty() ? "nothing" : inView) +
                    "; limbs drawn: " + std::to_string(scene_.last().limbs));
  return true;
}

}  // namespace desktop
