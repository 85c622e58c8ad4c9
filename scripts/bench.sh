#!/usr/bin/env bash
# Builds the application and the benchmarks fully optimised (-O2; run.sh
# builds the application at -O1, with the tests' flags, to share their
# compiled files) in build-bench and runs every benchmark; each prints its figure
# against its goal, with the machine's load beside it. A closing note sums up
# the figures of the start-up, the workbook, the gradebook and the record
# after a poll. bench_startup runs an X server of its own (Xvfb).
# Run it on a quiet machine; on a shared one the load it prints tells how far
# to trust the figures.
# Usage: scripts/bench.sh [benchmark filter regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" "$build" -DTALLYVOX_BUILD_TESTS=OFF -DTALLYVOX_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
# The gradebook's goal names two cores: it runs on two, as do the course load
# it builds on and the record after a poll, whose writer thread shares them.
two_cores=""
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then two_cores="taskset -c 0,1"; fi
benches=(bench_startup bench_votethroughput bench_reportthroughput bench_recordrewrite bench_toolbarvotecount
         bench_sessionsummaryreport bench_courseload bench_gradebookload bench_coursereports bench_lmsupload
         bench_lmswriteconnections bench_largecourseupload bench_updatecleanup bench_packageunpack)
ran=0
for bench in "${benches[@]}"; do
  if [ -n "${1:-}" ] && ! [[ $bench =~ $1 ]]; then continue; fi
  prefix=""
  case $bench in bench_courseload|bench_gradebookload|bench_recordrewrite) prefix=$two_cores ;; esac
  echo "== $bench${prefix:+ (on cores 0,1)}; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  $prefix "$build/bench/$bench" --benchmark_counters_tabular=true \
    --benchmark_out="$results/$bench.json" --benchmark_out_format=json
  echo "   load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  ran=$((ran + 1))
done
echo "== $ran of ${#benches[@]} benchmarks ran"
python3 - "$results" <<'PY'
import glob, json, os, sys
labels = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    with open(path) as f:
        for b in json.load(f).get("benchmarks", []):
            # "BM_X/iterations:11" and the like: the note names the benchmark;
            # one that could not run says why (no X server, ...)
            labels[b["name"].split("/")[0]] = b.get("label") or b.get("error_message", "")
notes = [("start-up", "BM_StartupAgainstMinimalQt"), ("workbook", "BM_SessionSummaryReport"),
         ("gradebook first open", "BM_FirstOpenGradebook"), ("gradebook re-open", "BM_OpenGradebook"),
         ("course load", "BM_LoadCourse"), ("record after a poll", "BM_RecordAfterAPoll")]
shown = [(title, labels[name]) for title, name in notes if labels.get(name)]
if shown:
    print("== closing note (load now: %s)" % " ".join(open("/proc/loadavg").read().split()[:3]))
    for title, label in shown:
        print("   %s: %s" % (title, label))
PY
