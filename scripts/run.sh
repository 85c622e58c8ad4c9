#!/usr/bin/env bash
# Installs the dependencies, builds the application with the simulated base
# station and starts it on its default working folder (build-run/workdir),
# where it also lays a firmware pair the simulated base takes, so the whole
# firmware path can be tried offline.
# Usage: scripts/run.sh [--real-base]   (--real-base: talk to a USB base station)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sim=ON
# A mistyped option must not quietly start the simulated base.
for option in "$@"; do
  case "$option" in
    --real-base) sim=OFF ;;
    *)
      echo "run.sh: unknown option '$option'." >&2
      echo "Usage: scripts/run.sh [--real-base]   (--real-base: talk to a USB base station)" >&2
      exit 2
      ;;
  esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "The application is a desktop window and needs a graphical session to be used." >&2
  echo "To see its windows without one, bash scripts/screenshots.sh takes pictures of them" >&2
  echo "under a virtual screen and writes them into docs/." >&2
  exit 1
fi
bash "$root/scripts/install-deps.sh" run
# Built with the test build's flags, so that the compiler cache serves either
# build the files the other compiled (only main.cpp differs between them).
bash "$root/scripts/build.sh" "$root/build-run" -DTALLYVOX_SIMULATED_BASE=$sim \
  -DTALLYVOX_BUILD_TESTS=OFF -DTALLYVOX_BUILD_BENCH=OFF
workdir="$root/build-run/workdir"
bin="$workdir/tallyvox-base-utility/bin"
if [ "$sim" = ON ]; then
  "$bin/tallyvox-simulated-firmware" "$workdir"
else
  # The simulated pair is no firmware for a real base.
  "$bin/tallyvox-simulated-firmware" --remove "$workdir"
fi
exec "$bin/tallyvox-base-utility"
