// A whole battle with the computer on both sides (as `vantor --cpu-vs-cpu` plays it), headless on
// the real scenes with frames of 1/60 s, from the scene load to the paid reward. The argument is
// the stored CPU level ("CpuMode"). Reported: the mean cost of one frame in CPU time of the thread
// (frame_us; target at most 20 us; frame_wall_us is the same in wall-clock time, which a busy
// machine inflates), the frames and game seconds of a battle, its falls, and the process's peak
// resident memory (peak_MB; target at most 64 MB). The set-up of each battle (boot and scene
// load) is not timed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>

#include "core/SystemManager.h"
#include "cpu/CpuVsCpu.h"
#include "engine/app/Facilities.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
// Far beyond a 300 s battle and its end; a battle that never ends stops here.
constexpr int64_t kFrameLimit = 60 * 60 * 20;

double PeakResidentMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_CpuBattle(benchmark::State& state) {
  engine::Log::SetMinimumPrintedLevel(engine::LogLevel::Error);
  testsupport::TempDir dir;
  engine::DataFolder::SetPath(dir.path());
  double stepSeconds = 0.0;
  double cpuSeconds = 0.0;
  double gameSeconds = 0.0;
  int64_t frames = 0;
  int64_t falls = 0;
  int64_t unfinished = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Settings::OpenInMemory();
    engine::Settings::SetInt("CpuMode", static_cast<int>(state.range(0)));
    engine::Facilities::Reset();
    engine::Random::Seed(seed++);
    {
      engine::Runtime runtime;
      runtime.GetSystem<engine::SceneManager>().LoadScene(0);
      engine::Ref<vantor::CpuVsCpu> battle = vantor::CpuVsCpu::OpenBattle(runtime, nullptr);
      if (!battle) {
        state.SkipWithError("the battle scene did not load");
        break;
      }
      const double startedAt = runtime.time().unscaledTime;
      int64_t n = 0;
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuSeconds();
      while (!battle->finished() && n < kFrameLimit) {
        runtime.Step(kFrame);
        ++n;
      }
      const double c1 = ThreadCpuSeconds();
      const auto t1 = std::chrono::steady_clock::now();
      state.PauseTiming();
      stepSeconds += std::chrono::duration<double>(t1 - t0).count();
      cpuSeconds += c1 - c0;
      frames += n;
      gameSeconds += runtime.time().unscaledTime - startedAt;
      if (!battle->finished()) ++unfinished;
      // GO!, the end and the reward around the falls.
      const auto lines = static_cast<int64_t>(battle->report().lines().size());
      if (lines >= 3) falls += lines - 3;
      runtime.DestroyAllImmediately();
    }
    state.ResumeTiming();
  }
  const double battles = static_cast<double>(state.iterations());
  if (frames > 0) {
    state.counters["frame_us"] = cpuSeconds / static_cast<double>(frames) * 1e6;
    state.counters["frame_wall_us"] = stepSeconds / static_cast<double>(frames) * 1e6;
  }
  state.counters["frames"] = static_cast<double>(frames) / battles;
  state.counters["battle_s"] = gameSeconds / battles;
  state.counters["falls"] = static_cast<double>(falls) / battles;
  state.counters["unfinished"] = static_cast<double>(unfinished);
  state.counters["peak_MB"] = PeakResidentMB();
  state.SetLabel("targets: frame_us <= 20, peak_MB <= 64");
  engine::DataFolder::SetPath({});
  engine::Log::SetMinimumPrintedLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_CpuBattle)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
