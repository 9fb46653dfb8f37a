// Every test and benchmark program reads this checkout's assets and carries the build's version,
// as the game does once it has started.
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"

namespace {

[[maybe_unused]] const bool kSetUp = [] {
  engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
  engine::Application::SetVersion(VANTOR_VERSION);
  return true;
}();

}  // namespace
