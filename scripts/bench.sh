#!/usr/bin/env bash
# Builds the application and the benchmarks fully optimised (-O2, as users
# run it) in build-bench and runs every benchmark; each prints its figure
# against its goal. Run it on a quiet machine.
# Usage: scripts/bench.sh [benchmark filter regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build" -DTALLYVOX_BUILD_TESTS=OFF -DTALLYVOX_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in bench_startup bench_votethroughput bench_reportthroughput bench_recordrewrite bench_toolbarvotecount bench_coursereports bench_lmsupload; do
  if [ -n "${1:-}" ] && ! [[ $bench =~ $1 ]]; then continue; fi
  echo "== $bench"
  "$build/bench/$bench" --benchmark_counters_tabular=true
done
