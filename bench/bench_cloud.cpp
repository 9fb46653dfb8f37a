// The cloud service's server side, on this machine: database writes and listener deliveries per
// second through the cloud core (rules, store, listeners, the wire form of every reply), and
// sign-ins per second with the interactive password-hashing cost.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/Log.h"
#include "services/cloud/CloudCore.h"

namespace {

using namespace vantor::services::cloud;

// Holds one core over a data directory of its own, so each benchmark starts from an empty store.
struct Bench {
  explicit Bench(HashLimits hash) {
    // The process id keeps parallel runs apart, and the counter keeps apart the objects of one
    // process: the first directory ends in -1, the next in -2.
    dir = std::filesystem::temp_directory_path() / ("vantor-bench-cloud-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CloudOptions options;
    options.dataDir = dir;
    options.hash = hash;
    const auto signedIn = [](const RuleContext& ctx) { return ctx.auth.has_value(); };
    // The rule asks only for a signed-in caller, so a connection goes through SignUp before it
    // writes or listens.
    options.rules = Rules({{.pattern = "room/$id", .read = signedIn, .write = signedIn}});
    std::string why;
    core = CloudCore::Open(std::move(options), why);
  }
  ~Bench() {
    // The core goes first: members are destroyed only after this body, so without the reset the
    // directory would be removed under an open core.
    core.reset();
    std::filesystem::remove_all(dir);
  }
  // Sends and waits for every reply; returns how many came back.
  size_t Drain() {
    core->WaitIdle();
    size_t n = 0;
    // Encoding each reply puts the cost of its wire form into the measured time; a reply whose
    // frame comes out empty is not counted.
    for (auto& [conn, m] : core->TakeReplies()) n += !EncodeCloudFrame(m).empty();
    return n;
  }
  void SignUp(CloudConnId conn, const std::string& email) {
    core->Connect(conn);
    core->Receive(conn, {.type = CloudType::CreateUser, .id = 1, .email = email, .secret = "correct horse 42"});
    // Takes the sign-up replies out now, so that a later Drain does not count them.
    Drain();
  }

  static inline int counter = 0;
  std::filesystem::path dir;
  std::unique_ptr<CloudCore> core;
};

void BM_CloudWrites(benchmark::State& state) {
  engine::LogCapture quiet;
  Bench b(HashLimits::Minimum());
  b.SignUp(1, "kira@example.test");
  int64_t writes = 0;
  for (auto _ : state) {
    // Ten rooms get ten writes each per round, and writes + i never repeats a value: in the second
    // round i = 13 puts 113 in room/r3.
    for (int i = 0; i < 100; ++i)
      b.core->Receive(1, {.type = CloudType::Update, .id = 2, .writes = {{"room/r" + std::to_string(i % 10),
                                                                         std::to_string(writes + i)}}});
    benchmark::DoNotOptimize(b.Drain());
    writes += 100;
  }
  state.counters["writes/s"] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudWrites)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CloudListenerDeliveries(benchmark::State& state) {
  engine::LogCapture quiet;
  Bench b(HashLimits::Minimum());
  constexpr int kListeners = 10;
  b.SignUp(1, "host@example.test");
  for (int l = 0; l < kListeners; ++l) {
    b.SignUp(10 + l, "l" + std::to_string(l) + "@example.test");
    b.core->Receive(10 + l, {.type = CloudType::Listen, .id = 1, .path = "room/shared"});
  }
  b.Drain();
  int64_t deliveries = 0, n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      b.core->Receive(1, {.type = CloudType::Update, .id = 2, .writes = {{"room/shared", std::to_string(++n)}}});
    // Takes off 100 replies for the writer's own updates. If every update reached all ten
    // listeners, a round would drain 1100 replies and count 1000 deliveries.
    deliveries += static_cast<int64_t>(b.Drain()) - 100;
  }
  state.counters["deliveries/s"] = benchmark::Counter(static_cast<double>(deliveries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudListenerDeliveries)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CloudSignInsInteractive(benchmark::State& state) {
  engine::LogCapture quiet;
  Bench b(HashLimits::Interactive());
  // The sign-up is done before the timed loop, so the rate covers sign-ins alone.
  b.SignUp(1, "kira@example.test");
  int64_t signIns = 0;
  for (auto _ : state) {
    b.core->Receive(1, {.type = CloudType::SignIn, .id = 3, .email = "kira@example.test", .secret = "correct horse 42"});
    benchmark::DoNotOptimize(b.Drain());
    ++signIns;
  }
  state.counters["sign-ins/s"] = benchmark::Counter(static_cast<double>(signIns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudSignInsInteractive)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
