/*
 * Keeps the display's mode and the app's render size in the shared facilities state and lets both
 * be changed within 1..kMaxSize. SetResolution is the app's way in: it records the request,
 * updates the state and calls the handler. SetDisplay and SetWindowSize take reports from the
 * front end, so they neither record nor call the handler.
 */
#include "engine/app/Screen.h"

#include <algorithm>
#include <string>

#include "engine/app/FacilitiesState.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= Screen::kMaxSize && h <= Screen::kMaxSize; }

void Refuse(const char* what, int w, int h) {
  Log::Warning(std::string(what) + " " + std::to_string(w) + " x " + std::to_string(h) + " refused");
}
}  // namespace

int Screen::width() { return Facilities::state().width; }
int Screen::height() { return Facilities::state().height; }
bool Screen::fullScreen() { return Facilities::state().fullScreen; }
float Screen::dpi() { return Facilities::state().dpi; }

void Screen::SetFullScreen(bool fullScreen) { SetResolution(width(), height(), fullScreen); }

Resolution Screen::currentResolution() {
  auto& s = Facilities::state();
  return {s.displayWidth, s.displayHeight, s.displayRefresh};
}

std::vector<Resolution> Screen::resolutions() {
  static constexpr std::pair<int, int> kCommon[] = {{640, 360},   {854, 480},   {1024, 576}, {1280, 720},
                                                    {1366, 768},  {1600, 900},  {1920, 1080}, {2560, 1440},
                                                    {3840, 2160}};
  auto& s = Facilities::state();
  std::vector<Resolution> out;
  for (auto [w, h] : kCommon)
    if (w <= s.displayWidth && h <= s.displayHeight) out.push_back({w, h, s.displayRefresh});
  Resolution own{s.displayWidth, s.displayHeight, s.displayRefresh};
  // On a 1920 x 1080 display the common list already holds the display's size; on 1920 x 1200 it
  // does not, and it is added here.
  if (std::find(out.begin(), out.end(), own) == out.end()) out.push_back(own);
  std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
    // Orders by area, then by width. kMaxSize squared is 268435456, so the product fits an int.
    return a.width * a.height != b.width * b.height ? a.width * a.height < b.width * b.height : a.width < b.width;
  });
  return out;
}

void Screen::SetResolution(int w, int h, bool full) {
  if (!ValidSize(w, h)) return Refuse("screen resolution", w, h);
  auto& s = Facilities::state();
  ResolutionRequest request{w, h, full};
  s.resolutionRequests.push_back(request);
  s.width = w;
  s.height = h;
  s.fullScreen = full;
  // Called last, so a handler that reads Screen sees the new size.
  if (s.resolution) s.resolution(request);
}

void Screen::SetDisplay(int w, int h, int refreshRate) {
  if (!ValidSize(w, h)) return Refuse("display size", w, h);
  auto& s = Facilities::state();
  // Must be compared before the display size is overwritten. From 1920 x 1080 for both, a 2560 x
  // 1440 display takes the render size along; a 1280 x 720 render size stays.
  bool followed = s.width == s.displayWidth && s.height == s.displayHeight;
  s.displayWidth = w;
  s.displayHeight = h;
  s.displayRefresh = refreshRate > 0 && refreshRate <= 1000 ? refreshRate : 60;
  if (followed) {
    s.width = w;
    s.height = h;
  }
}

void Screen::SetWindowSize(int w, int h) {
  if (!ValidSize(w, h)) return Refuse("window size", w, h);
  auto& s = Facilities::state();
  s.width = w;
  s.height = h;
}

}  // namespace engine
