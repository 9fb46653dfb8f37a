#pragma once
// The screen: the display's own mode, the size the app renders at, the list of sizes on offer
// and full-screen mode. Headless the display is 1920 x 1080 at 60 Hz and a resolution change
// takes effect at once; a front end reports the real display (SetDisplay) and carries changes
// out through Facilities::SetResolutionHandler. Every change asked is recorded.
#include <vector>

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  bool operator==(const Resolution&) const = default;
};

class Screen {
 public:
  static constexpr int kMaxSize = 16384;

  // The size the app renders at.
  static int width();
  static int height();
  static bool fullScreen();
  static void SetFullScreen(bool fullScreen);
  static float dpi();
  // The display's own mode.
  static Resolution currentResolution();
  // Sizes on offer, smallest first: common sizes that fit the display, and the display's own.
  static std::vector<Resolution> resolutions();
  // Sizes of 1..kMaxSize pixels; others are logged and ignored.
  static void SetResolution(int width, int height, bool fullScreen);

  // Front end: the display's mode (the render size follows when it was the old display's).
  static void SetDisplay(int width, int height, int refreshRate = 60);
  // Front end: the window was resized by the user.
  static void SetWindowSize(int width, int height);
};

}  // namespace engine
