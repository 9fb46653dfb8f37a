#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test in the debug and the sanitizer builds,
# runs each fuzz target for a bounded time, and prints the benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps
# Tests, fuzz runs and benchmarks may only reach loopback.
export VANTOR_NET_ALLOW=127.0.0.0/8

jobs=$(nproc)
# VANTOR_PRUNE_BUILDS=1 (set by CI) removes each build tree once its stage is done, so the four
# trees never sit on the disk together.
prune() { [ "${VANTOR_PRUNE_BUILDS:-0}" = 1 ] && rm -rf "build/$1" || true; }
echo "== disk: $(df -h . | awk 'NR==2 {print $4 " free of " $2}')"

# Style: the files that differ from .clang-format are listed. The tree predates the file, so the
# list is a report; VANTOR_STYLE_STRICT=1 makes any listed file fail the run.
echo "== style (clang-format)"
# Checked in parallel batches; the list is sorted so the report reads the same on every run.
mapfile -t unformatted < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' |
  xargs -P "$jobs" -n 20 sh -c 'for f; do clang-format --dry-run "$f" 2>&1 | grep -q "warning:" && echo "$f"; done; true' _ |
  sort)
echo "style: ${#unformatted[@]} files differ from .clang-format"
if [ ${#unformatted[@]} -gt 0 ]; then
  # The first twenty, taken from the array: a pipe into head could end the printf with a broken
  # pipe, which pipefail turns into a failed run.
  printf '  %s\n' "${unformatted[@]:0:20}"
  [ "${VANTOR_STYLE_STRICT:-0}" = 1 ] && exit 1
fi
for preset in dev asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  prune "$preset"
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
prune fuzz

echo "== benchmarks (release build; figures are printed, never asserted)"
cmake --preset release >/dev/null
# Only the benchmark programs: the tests already ran in the two builds above.
bench_targets=()
for src in bench/*.cpp; do bench_targets+=("$(basename "$src" .cpp)"); done
cmake --build --preset release -j "$jobs" --target "${bench_targets[@]}"
for bench in build/release/bench_*; do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_min_time=0.05 2>&1 | grep -E "^(BM_|Benchmark)"
done
prune release
