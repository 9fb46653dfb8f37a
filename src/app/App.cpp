#include "app/App.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"

namespace vantor {
namespace {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::optional<int> scene;
  std::string dataDir;
  std::optional<uint64_t> seed;
};

constexpr float kFrameSeconds = 1.f / 60.f;

// A number that is finite and not negative (CLI11's own range check prints its whole range).
const CLI::Validator kNonNegative(
    [](std::string& text) -> std::string {
      try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v)) return "expected a number, got '" + text + "'";
        if (v < 0) return "must not be negative";
      } catch (const std::exception&) {
        return "expected a number, got '" + text + "'";
      }
      return {};
    },
    "NUMBER>=0");

}  // namespace

int RunApp(int argc, char** argv) {
  Options options;
  CLI::App cli{"Vantor, a two-player elemental fighting game", "vantor"};
  cli.add_flag("--headless", options.headless, "Run without a window");
  auto* framesOpt = cli.add_option("--frames", options.frames, "Run this many frames, then exit")
                        ->check(kNonNegative);
  cli.add_option("--seconds", options.seconds, "Run this many seconds of game time, then exit")
      ->check(kNonNegative)
      ->excludes(framesOpt);
  cli.add_option("--scene", options.scene, "Open this scene after the boot scene")->check(CLI::Range(0, 99));
  cli.add_option("--data-dir", options.dataDir, "Folder for the player record and settings");
  cli.add_option("--seed", options.seed, "Seed of the random source, for a repeatable run");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "vantor: " << e.what() << "\n" << cli.help();
    return 2;
  }

  if (!options.dataDir.empty()) engine::DataFolder::SetPath(options.dataDir);
  engine::Settings::Open(engine::DataFolder::Path() / "settings.json");
  if (options.seed) engine::Random::Seed(*options.seed);
  if (!options.headless)
    engine::Log::Info("No window front end in this build: running headless");

  engine::Runtime runtime;
  auto& scenes = engine::SceneManager::Get();
  if (!scenes.LoadScene(0)) return 1;
  if (options.scene && *options.scene != 0 && !scenes.LoadScene(*options.scene)) return 1;

  const bool bounded = options.frames || options.seconds;
  auto next = std::chrono::steady_clock::now();
  for (int64_t frame = 0; !runtime.quitRequested(); ++frame) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && runtime.time().unscaledTime >= *options.seconds - kFrameSeconds * 0.5) break;
    runtime.Step(kFrameSeconds);
    if (!bounded) {
      next += std::chrono::microseconds(static_cast<int64_t>(kFrameSeconds * 1e6));
      std::this_thread::sleep_until(next);
    }
  }
  runtime.Quit();
  return 0;
}

}  // namespace vantor
