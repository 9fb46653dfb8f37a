#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test in the debug and the sanitizer builds,
# runs each fuzz target for a bounded time, and prints the benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps
# Tests, fuzz runs and benchmarks may only reach loopback.
export VANTOR_NET_ALLOW=127.0.0.0/8

jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz_seconds=${VANTOR_FUZZ_SECONDS:-60}
targets=(build/fuzz/fuzz_*)
per_target=$(( fuzz_seconds / ${#targets[@]} ))
[ "$per_target" -ge 5 ] || per_target=5
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "-- $name for ${per_target}s"
  "$target" -max_total_time="$per_target" -print_final_stats=0 "$corpus" $seeds 2>&1 | tail -n 3
done
echo "fuzz: no findings"

echo "== benchmarks (release build; figures are printed, never asserted)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
for bench in build/release/bench_*; do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_min_time=0.05 2>&1 | grep -E "^(BM_|Benchmark)"
done
