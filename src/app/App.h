#pragma once
// The `vantor` program: command line, data folder, settings, then the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace vantor {

// What the command line asks of a window.
struct WindowOptions {
  int width = 1280;
  int height = 720;
  // Stop after this many frames or seconds (as headless).
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  // Save the last frame as a PNG file before exiting.
  std::string screenshot;
  // Scripted clicks, "SECONDS:X,Y" in window pixels.
  std::vector<std::string> clicks;
  // Timed screenshots, "SECONDS:FILE.png".
  std::vector<std::string> shots;
};

// A window the program was built with. The app never depends on how it is made: the `vantor`
// executable hands one in, test programs run without.
class WindowFrontEnd {
 public:
  virtual ~WindowFrontEnd() = default;
  // Opens the window before the first scene loads; false (with the reason) when none can be
  // opened, and the app then runs headless.
  virtual bool Open(const WindowOptions& options, std::string& reason) = 0;
  // Runs the frame loop in real time until the game quits, the window closes or a limit is
  // reached; returns the exit status.
  virtual int Run(engine::Runtime& runtime) = 0;
};

using WindowFactory = std::function<std::unique_ptr<WindowFrontEnd>()>;

// Without `window` (or with --headless) the game runs headless.
int RunApp(int argc, char** argv, const WindowFactory& window = {});

}  // namespace vantor
