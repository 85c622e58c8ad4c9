#!/usr/bin/env bash
# Installs the dependencies, checks that no lower folder includes an upper one,
# builds everything and runs every test.
# JOBS=n sets the number of compile jobs and of tests run at once (default: the
# number of processors). TALLYVOX_TESTS=<pattern> runs only the tests whose
# names match it (ctest -R).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
python3 "$root/scripts/check-layers.py" "$root"
bash "$root/scripts/build.sh" "$root/build"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$root/build"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The suite runs under a decimal-comma locale, as on a German desktop: files
# other programs read must come out the same whatever the system locale.
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
unset LANGUAGE
ctest --output-on-failure -j "$jobs" ${TALLYVOX_TESTS:+-R "$TALLYVOX_TESTS"}
