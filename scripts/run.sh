#!/usr/bin/env bash
# Installs the dependencies, builds the application with the simulated base
# station and starts it on its default working folder (build-run/workdir).
# Usage: scripts/run.sh [--real-base]   (--real-base: talk to a USB base station)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sim=ON
if [ "${1:-}" = "--real-base" ]; then sim=OFF; fi
bash "$root/scripts/install-deps.sh"
# What users run is fully optimised (the test build keeps -O1 for its compile time).
bash "$root/scripts/build.sh" "$root/build-run" -DTALLYVOX_SIMULATED_BASE=$sim \
  -DTALLYVOX_BUILD_TESTS=OFF -DTALLYVOX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
exe="$root/build-run/workdir/tallyvox-base-utility/bin/tallyvox-base-utility"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under xvfb-run (nothing will be visible)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$exe"
fi
exec "$exe"
