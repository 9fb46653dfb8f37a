/*
 * Starts the game with a desktop window by handing RunApp a factory; the adapter it makes
 * translates the app's window options and forwards Open and Run to the desktop object it owns.
 */
#include "app/App.h"
#include "desktop/Desktop.h"

namespace {

// The desktop window behind the app's window interface.
class DesktopWindow : public vantor::WindowFrontEnd {
 public:
  // A field added to WindowOptions takes effect only when it is copied here too.
  bool Open(const vantor::WindowOptions& options, std::string& reason) override {
    desktop::DesktopOptions wanted;
    wanted.width = options.width;
    wanted.height = options.height;
    wanted.frames = options.frames;
    wanted.seconds = options.seconds;
    wanted.screenshot = options.screenshot;
    wanted.clicks = options.clicks;
    wanted.shots = options.shots;
    return desktop_.Open(wanted, reason);
  }
  int Run(engine::Runtime& runtime) override { return desktop_.Run(runtime); }

 private:
  desktop::Desktop desktop_;
};

}  // namespace

int main(int argc, char** argv) {
  return vantor::RunApp(argc, argv, [] { return std::make_unique<DesktopWindow>(); });
}
