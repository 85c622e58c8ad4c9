#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each (or the
# ones named) for a number of inputs, split over parallel workers that share
# one corpus. Each target starts from its seeds, fuzz/seeds/<target>/ (valid
# documents of its format, at least one that its parser reads whole), with the
# dictionary of its format from fuzz/dict/ where it has one. A crash,
# sanitizer report, leak, time-out or out-of-memory leaves its input in
# build-fuzz/fuzz-artifacts/<target>/.
# Per target it prints the inputs run, the coverage of the final corpus, the
# coverage of an unreadable one-byte input (what a fuzzer reaches that never
# gets past the parser's first bytes), the corpus size and the findings.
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
# The workers run in the artifacts folder: the logs need an absolute path.
logs=$(cd "$logs" && pwd)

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

# The dictionary of the target's format (relative to fuzz/dict), if any.
dict_of() {
  case $1 in
    fuzz_sessionrecord | fuzz_recordedit) echo record.dict ;;
    fuzz_lmsroster | fuzz_lmsuploadreply | fuzz_bbreplies | fuzz_pluginrestreplies) echo lmsplugin.dict ;;
    fuzz_canvasreplies | fuzz_lmsarrayparts) echo canvas.dict ;;
    fuzz_d2lreplies) echo d2l.dict ;;
    fuzz_lmswizard) echo lmswizard.dict ;;
    fuzz_lmsconfigfile) echo lmsconfig.dict ;;
    fuzz_webconfigfile) echo webconfig.dict ;;
    fuzz_soapreplies) echo soapreplies.dict ;;
    fuzz_updateinformation) echo updateinformation.dict ;;
    fuzz_updatexml) echo updatexml.dict ;;
    fuzz_settingsfiles) echo settingsfiles.dict ;;
  esac
}

# The largest input of the target, in bytes: a class record may be long, the
# other documents and files are short. Larger inputs only slow a target down
# (every input is parsed whole, some are written to a file first); the XML
# targets would otherwise take 256 KiB. Empty: libFuzzer's own limit.
max_len_of() {
  case $1 in
    fuzz_sessionrecord | fuzz_recordedit | fuzz_sessionstatistics) echo 65536 ;;
    fuzz_packagestream) echo 32768 ;;
    fuzz_legacycsv | fuzz_legacycsvrecord | fuzz_rosterfile | fuzz_updatexml | fuzz_updateinformation \
      | fuzz_lmsuploadreply | fuzz_lmsroster | fuzz_bbreplies | fuzz_pluginrestreplies | fuzz_canvasreplies \
      | fuzz_d2lreplies | fuzz_webconfigfile | fuzz_lmswizard | fuzz_lmsconfigfile | fuzz_soapreplies) echo 32768 ;;
    fuzz_settingsfiles | fuzz_remoteidfile | fuzz_registrationfile | fuzz_removedremotes \
      | fuzz_registrationdownload | fuzz_lmsarrayparts) echo 16384 ;;
  esac
}

# Each worker starts afresh every <chunk> inputs: long runs slow down a
# hundredfold as the sanitizer's own bookkeeping grows (past 1 GB, most of the
# time spent handing pages back to the system), whatever the target. The XSLT
# processor of the record edits also keeps every query's objects alive in
# reference cycles (Qt's own fault, suppressed in the test suite as well),
# some 40 KB an edit: its target runs without leak checks, in shorter runs so
# that its memory stays bounded.
chunk_of() {
  case $1 in
    fuzz_recordedit) echo 20000 ;;
    *) echo 50000 ;;
  esac
}
# Qt's JSON parser loses a few bytes on some malformed documents (duplicate
# keys), another fault of Qt's own: the JSON reply targets run without leak
# checks as well.
asan_of() {
  case $1 in
    fuzz_recordedit | fuzz_canvasreplies | fuzz_d2lreplies) echo detect_leaks=0 ;;
  esac
}

# "<coverage> <corpus>": the edges the target reaches over the inputs of the
# folders given and the number of those inputs libFuzzer keeps, from its
# start-up line; "0 0" when it gives none.
coverage_of() {
  local binary=$1
  shift
  "$binary" "${extra[@]}" -runs=0 "$@" 2>&1 \
    | sed -n 's/.*INITED cov: *\([0-9]*\).*corp: *\([0-9]*\).*/\1 \2/p' | tail -1 | grep . || echo "0 0"
}

# Inputs run by one worker, from the final statistics of its runs (printed
# after a finding as well); 0 when it has none.
runs_in() {
  sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | awk '{ s += $1 } END { print s + 0 }'
}

# One worker: <log> <inputs>, in runs of at most the target's chunk; stops at
# the first run that fails.
worker() {
  local log=$1 left=$2 runs
  : >"$log"
  while [ "$left" -gt 0 ]; do
    runs=$left
    [ "$chunk" -gt 0 ] && [ "$runs" -gt "$chunk" ] && runs=$chunk
    (cd "$artifacts" && exec env ASAN_OPTIONS="$asan" "$binary" -runs="$runs" -timeout="$timeout" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${flags[@]}" "${extra[@]}" "$corpus" "$seeds" \
      >>"$log" 2>&1) || return 1
    left=$((left - runs))
  done
}

# UBSan reports become crashes, so that they leave an input behind.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
junk=$build/fuzz-junk
mkdir -p "$junk"
printf 'x' >"$junk/x"
printf '%-26s %9s %7s %6s %6s %6s %7s  %s\n' target runs exec/s secs cov junk corpus findings \
  | tee -a "$logs/summary.txt"
for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  [ -x "$binary" ] || { echo "$target: not built ($binary)" >&2; status=1; continue; }
  corpus=$build/fuzz-corpus/$target
  seeds=$root/fuzz/seeds/$target
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  [ -d "$seeds" ] || { echo "$target: no seeds ($seeds)" >&2; status=1; continue; }
  flags=()
  dict=$(dict_of "$target")
  [ -n "$dict" ] && flags+=("-dict=$root/fuzz/dict/$dict")
  max_len=$(max_len_of "$target")
  [ -n "$max_len" ] && flags+=("-max_len=$max_len")
  chunk=$(chunk_of "$target")
  asan=${ASAN_OPTIONS:-}
  asan_extra=$(asan_of "$target")
  [ -n "$asan_extra" ] && asan=${asan:+$asan:}$asan_extra
  # Without leak checks, libFuzzer need not run every input that keeps memory
  # a second time to look for a leak.
  case $asan_extra in *detect_leaks=0*) flags+=("-detect_leaks=0") ;; esac

  # The first worker's share takes the remainder, so the shares add up.
  share=$((inputs / workers))
  pids=()
  started=$(date +%s%N)
  for ((w = 0; w < workers; ++w)); do
    runs=$share
    [ $w -eq 0 ] && runs=$((share + inputs % workers))
    worker "$logs/$target.$w.log" "$runs" &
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
  read -r cov corpus_size < <(cd "$artifacts" && ASAN_OPTIONS="$asan" coverage_of "$binary" "$corpus" "$seeds")
  read -r junk_cov _ < <(cd "$artifacts" && ASAN_OPTIONS="$asan" coverage_of "$binary" "$junk")
  printf '%-26s %9d %7d %6d %6d %6d %7d  %s\n' "$target" "$total" $((total * 1000 / elapsed_ms)) \
    $((elapsed_ms / 1000)) "$cov" "$junk_cov" "$corpus_size" "$findings" | tee -a "$logs/summary.txt"
done
exit $status
