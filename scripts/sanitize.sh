#!/usr/bin/env bash
# Builds the project with AddressSanitizer and with ThreadSanitizer, each in a
# build folder of its own (build-asan, build-tsan), and runs the whole test
# suite in each. The suppressions (tests/sanitizers) name only Qt's and the
# system's libraries. Long: not part of .ci/run.
# usage: scripts/sanitize.sh [address] [thread]   (both when none is given)
# JOBS=n sets the number of compile jobs and of tests run at once (default:
# the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Path-independent cache entries, so a fresh clone reuses an earlier build's.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
status=0
for kind in "${kinds[@]}"; do
  case $kind in
    address) build=$root/build-asan ;;
    thread) build=$root/build-tsan ;;
    *) echo "unknown sanitizer: $kind" >&2; exit 2 ;;
  esac
  cmake -S "$root" -B "$build" -DTALLYVOX_SANITIZE="$kind" -DTALLYVOX_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
  start=$SECONDS
  cmake --build "$build" -j "$jobs"
  echo "== $kind sanitizer: built in $(( (SECONDS - start) / 60 )) min; whole test suite"
  start=$SECONDS
  if ! (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"); then
    status=1
  fi
  echo "== $kind sanitizer: suite ran $(( (SECONDS - start) / 60 )) min"
done
exit $status
