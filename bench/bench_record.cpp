// Loading the record file at start-up: read an existing file and parse it into a QVPlayer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/PlayerRecordFile.h"

namespace {
namespace fs = std::filesystem;

void BM_LoadPlayerRecord(benchmark::State& state) {
  // The process id keeps runs at the same time from sharing a directory.
  const fs::path dir = fs::temp_directory_path() / ("vantor-bench-record-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "player.save";
  vantor::QVPlayer player;
  player.userID = "7f3c2a9e-4b1d-4e8a-9c6f-0d2b5e8a1f43";
  player.lastSessionDate = 638400000000000000;
  player.lastDevice = "c2d4e6f8a0b1c3d5e7f9";
  player.playedTime = 123456.75f;
  player.username = "PlayerOne";
  player.crystals = 4200;
  player.trophies = 318;
  player.survivalRecord = 27;
  player.characters = vantor::QVPlayerCharacters(1, 1, 1, 0, 1, 0, 1, 0);
  player.stages = vantor::QVPlayerStages(1, 1, 1, 1, 0, 0, 1);
  player.playingMode = "Tournament";
  // Written once before timing, and by SavePlayerData itself, so the loop reads a file in the form
  // the game writes.
  if (!vantor::SavePlayerData(player, file)) {
    state.SkipWithError("could not write the record file");
    return;
  }
  for (auto _ : state) {
    vantor::PlayerRecordLoadResult load = vantor::LoadPlayerData(file);
    // Checked on every pass, so a failed load is never reported as a timing. The break is needed
    // because SkipWithError does not leave the loop; the clean-up below still runs.
    if (load.status != vantor::PlayerRecordLoadResult::Loaded) {
      state.SkipWithError("record did not load");
      break;
    }
    benchmark::DoNotOptimize(load);
  }
  // With an error code, remove_all reports a file system error there instead of throwing.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_LoadPlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
