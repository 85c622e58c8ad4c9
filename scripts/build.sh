#!/usr/bin/env bash
# Configures and builds the project. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# The default build is optimised without debug information: it compiles and
# links the many test programs fastest. Pass -DCMAKE_BUILD_TYPE=RelWithDebInfo
# (or Debug) for a build to debug.
# JOBS=n sets the number of compile jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
# Paths under the project are hashed relative to the build folder, so builds in
# different folders (build/, build-run/) share compiled files through ccache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
