#!/usr/bin/env bash
# Takes the documentation's pictures of the application's windows under Xvfb
# and writes them into docs/. Usage: scripts/screenshots.sh [build-dir]
# Needs the test group of scripts/install-deps.sh (Xvfb, python3-openpyxl).
# Builds with scripts/build.sh, so the build folder (build/ by default) is the
# one scripts/test.sh uses and ccache shares its files with build-run/.
# JOBS=n sets the number of compile jobs (default: the number of processors).
# Each section runs one picture-taking program; add a section per window
# family. Fails, naming them, when a program fails or a picture in docs/ was
# not written afresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
docs="$root/docs"
mkdir -p "$docs"

missing=()
command -v xvfb-run >/dev/null 2>&1 || missing+=(xvfb-run)
/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1 || missing+=(python3-openpyxl)
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenshots: missing ${missing[*]} (bash scripts/install-deps.sh test installs them)" >&2
  exit 1
fi

bash "$root/scripts/build.sh" "$build"

# Pictures written before this mark were not made by this run.
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
sleep 1

failed=()
# Runs a program on a fresh virtual screen with the X11 platform; a failure is
# noted and the other pictures are still made. The test programs find their
# data files from their build folder, as ctest tells them.
on_xvfb() {
  if ! TALLYVOX_SCREENSHOT_DIR="$docs" TALLYVOX_TEST_BUILDDIR="$(dirname "$1")" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; then
    failed+=("$(basename "$1")")
  fi
}

# Results chart window: multiple choice, histogram, short answers, correct-answer dialog.
on_xvfb "$build/tests/charts/chartscreenshots" "$docs"

# Course settings window: one picture per page.
on_xvfb "$build/tests/settings/tst_settingswidget_screenshots"

# The course creation dialog, and About in English and Portuguese.
on_xvfb "$build/tests/mainwindow/mainwindowscreenshots" "$docs"

# The language chooser: the application itself, started in a fresh working folder.
on_xvfb "$build/tests/app/tst_startup_process" languageChooserPicture

# Polling toolbar in both skins (searching, ready, polling, minimised) and the frequency reminder.
on_xvfb "$build/tests/toolbar/tst_toolbar_screenshots"

# Web voting page of the course settings window (no account, not allowed, allowed),
# the registration dialog, the other-courses dialog and the close-polling warning.
on_xvfb "$build/tests/webvoting/tst_mobivoxscreenshots"

# Gradebook tab of the course settings for each kind of LMS, the LMS login
# dialogs, the course picker and the sign-on help.
on_xvfb "$build/tests/lmssync/tst_lmsscreenshots"

# Start window as scripts/run.sh shows it offline, in English and Portuguese:
# no base, the simulated base found with a newer firmware pair beside it, the
# pair being written, written, Check for Update afterwards, a failed download.
on_xvfb "$build/tests/update/firmwarepanelscreenshots" "$docs"

# Roster import dialog, the registration matching dialog and the Synchronize window.
on_xvfb "$build/tests/roster/rosterscreenshots" "$docs"
# Roll-call window (a page of cards, some registered) and the loaner dialog.
on_xvfb "$build/tests/registration/registrationscreenshots" "$docs"

# Gradebook with a loaded course: absences, loans and unregistered remotes.
on_xvfb "$build/tests/gradebook/gradebookscreenshots" "$docs"

# Student details, remote-ID entry and unregistered-remote dialogs over the fixture course.
on_xvfb "$build/tests/gradebook/studentdialogsscreenshots" "$docs"
# Session review window (a multiple-choice and a numeric question), its summary and scoring dialogs.
on_xvfb "$build/tests/gradebook/sessionviewscreenshots" "$docs"

# Software update window (update available, downloading) and the two failure dialogs.
on_xvfb "$build/tests/update/tst_updatergui" pictures

# Report Settings dialog, and the first sheet of a session summary workbook it made.
on_xvfb "$build/tests/reports/tst_reports" runWritesTheWorkbooksAndOpensTheChosenOne
# The session picker of the reports.
on_xvfb "$build/tests/reports/tst_listsessions" nextReturnsTheCheckedIndexesWhateverTheSortOrder
# Export Session Data: the session choice and the export options.
on_xvfb "$build/tests/reports/tst_exportsessiondata" exportWritesTheGeneralFile
# LMS synchronisation: the session choice, the upload options, the sync dialog
# while scores go out and while a roster comes in, and a transmission report.
on_xvfb "$build/tests/lmssync/tst_synclms" uploadIssuesOpenOneReport cancelledUploadSendsNoMore \
  escapeCancelsAndStopsTheDownload

stale=()
for picture in "$docs"/*.png; do
  [ "$picture" -nt "$stamp" ] || stale+=("$(basename "$picture")")
done
status=0
if [ ${#failed[@]} -gt 0 ]; then
  echo "screenshots: these programs failed: ${failed[*]}" >&2
  status=1
fi
if [ ${#stale[@]} -gt 0 ]; then
  echo "screenshots: these pictures in docs/ were not made by this run: ${stale[*]}" >&2
  status=1
fi
exit $status
