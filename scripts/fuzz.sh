#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each (or the
# ones named) for a number of inputs, split over parallel workers that share
# one corpus. Seeds are the matching files under tests/*/data, linked (not
# copied) into the build folder. A crash, sanitizer report, leak, time-out or
# out-of-memory leaves its input in build-fuzz/fuzz-artifacts/<target>/.
# Long: not part of .ci/run.
# usage: scripts/fuzz.sh [-n inputs] [-w workers] [-l logdir] [-t seconds] [-B]
#                        [target...] [-- libFuzzer flags]
#   -n  inputs per target, over all its workers (default 1000000)
#   -w  parallel workers per target (default 2)
#   -l  folder for the logs and summary.txt (default build-fuzz/fuzz-logs)
#   -t  seconds one input may take before it counts as a time-out (default 60)
#   -B  do not configure and build first
# Targets are named as in fuzz/ (fuzz_settingsfiles or settingsfiles).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
inputs=1000000
workers=2
logs=
timeout=60
do_build=1
while getopts "n:w:l:t:B" opt; do
  case $opt in
    n) inputs=$OPTARG ;;
    w) workers=$OPTARG ;;
    l) logs=$OPTARG ;;
    t) timeout=$OPTARG ;;
    B) do_build=0 ;;
    *) sed -n '2,15p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  name=${1#fuzz_}
  [ -f "$root/fuzz/fuzz_$name.cpp" ] || { echo "no fuzz target: $1" >&2; exit 2; }
  targets+=("fuzz_$name")
  shift
done
[ "${1:-}" = "--" ] && shift
extra=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("$name")
  done
fi
[ "$workers" -ge 1 ] && [ "$inputs" -ge "$workers" ] || { echo "need 1 <= workers <= inputs" >&2; exit 2; }
logs=${logs:-$build/fuzz-logs}
mkdir -p "$logs"

if [ $do_build -eq 1 ]; then
  bash "$root/scripts/install-deps.sh" fuzz
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
    echo "$build was configured without clang; remove it first" >&2
    exit 2
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DTALLYVOX_BUILD_FUZZ=ON -DTALLYVOX_BUILD_TESTS=OFF \
    -DTALLYVOX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$workers" --target "${targets[@]}"
fi

# Seeds in the tree, by target (paths relative to the root; globs allowed).
seeds_of() {
  case $1 in
    fuzz_intelhex) echo "tests/update/data/*.hex" ;;
    fuzz_lmsuploadreply) echo "tests/lms/data/upload_*.xml" ;;
    fuzz_legacycsv | fuzz_legacycsvrecord) echo "tests/records/data/*.csv" ;;
    fuzz_sessionrecord)
      echo "tests/support/data/fixturecourse/SessionData/*.xml tests/session/data/*.xml tests/records/data/xslt_record.xml" ;;
    fuzz_remoteidfile) echo "tests/support/data/fixturecourse/SessionData/RemoteID.csv" ;;
    fuzz_settingsfiles) echo "tests/settings/data/*.csv" ;;
  esac
}

# Inputs run by one worker, from its final statistics (printed after a
# finding as well); 0 when it has none.
runs_in() {
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -1)
  echo "${runs:-0}"
}

# UBSan reports become crashes, so that they leave an input behind.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
printf '%-26s %10s %9s %8s  %s\n' target runs exec/s seconds findings | tee -a "$logs/summary.txt"
for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  [ -x "$binary" ] || { echo "$target: not built ($binary)" >&2; status=1; continue; }
  corpus=$build/fuzz-corpus/$target
  seeds=$build/fuzz-seeds/$target
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  for pattern in $(seeds_of "$target"); do
    for file in "$root"/$pattern; do
      relative=${file#"$root"/}
      [ -f "$file" ] && ln -sf "$file" "$seeds/${relative//\//_}"
    done
  done

  # The first worker's share takes the remainder, so the shares add up.
  share=$((inputs / workers))
  pids=()
  started=$(date +%s%N)
  for ((w = 0; w < workers; ++w)); do
    runs=$share
    [ $w -eq 0 ] && runs=$((share + inputs % workers))
    log=$logs/$target.$w.log
    (cd "$artifacts" && exec "$binary" -runs="$runs" -timeout="$timeout" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "${extra[@]}" "$corpus" "$seeds" >"$log" 2>&1) &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  elapsed_ms=$((($(date +%s%N) - started) / 1000000 + 1))

  total=0
  for ((w = 0; w < workers; ++w)); do
    total=$((total + $(runs_in "$logs/$target.$w.log")))
  done
  findings=none
  if [ $failed -ne 0 ] || [ "$total" -lt "$inputs" ]; then
    findings=$(grep -h -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' \
      "$logs/$target".*.log | head -1 | cut -c1-100 || true)
    findings="${findings:-stopped early} (see $logs/$target.*.log, $artifacts)"
    status=1
  fi
  printf '%-26s %10d %9d %8d  %s\n' "$target" "$total" $((total * 1000 / elapsed_ms)) $((elapsed_ms / 1000)) \
    "$findings" | tee -a "$logs/summary.txt"
done
exit $status
