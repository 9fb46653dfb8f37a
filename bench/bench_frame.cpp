// A headless frame with 1,000 objects, each with one every-frame component and one pending
// delayed call.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0.f;
  void OnFrame() override { angle += 1.f; }
  void Later() { angle = 0.f; }
};

}  // namespace

ENGINE_REFLECT(Spinner) { Method("Later", &Spinner::Later); }

namespace {

void BM_FrameWith1000Objects(benchmark::State& state) {
  engine::Runtime runtime;
  for (int i = 0; i < 1000; ++i) {
    auto* s = runtime.CreateObject("object " + std::to_string(i))->AddComponent<Spinner>();
    s->Invoke("Later", 1e9f);  // pending for the whole run
  }
  runtime.Step(1.f / 60.f);  // first frames
  for (auto _ : state) runtime.Step(1.f / 60.f);
  state.SetLabel("target: at most 50 us per frame");
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
