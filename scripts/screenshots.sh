#!/usr/bin/env bash
# Takes the documentation's pictures of the application's windows under Xvfb
# and writes them into docs/. Usage: scripts/screenshots.sh [build-dir]
# JOBS=n sets the number of compile jobs (default: the number of processors).
# Each section builds one picture-taking program and runs it; add a section
# per window family.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
docs="$root/docs"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$docs"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "screenshots: xvfb-run is missing (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" >/dev/null

# Runs a program on a fresh virtual screen with the X11 platform.
on_xvfb() {
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

# Results chart window: multiple choice, histogram, short answers, correct-answer dialog.
cmake --build "$build" -j"$jobs" --target chartscreenshots
on_xvfb "$build/tests/charts/chartscreenshots" "$docs"

# Course settings window: one picture per page.
cmake --build "$build" -j"$jobs" --target tst_settingswidget_screenshots
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/settings/tst_settingswidget_screenshots"

# The course creation dialog.
cmake --build "$build" -j"$jobs" --target mainwindowscreenshots
on_xvfb "$build/tests/mainwindow/mainwindowscreenshots" "$docs"

# The language chooser: the application itself, started in a fresh working folder.
cmake --build "$build" -j"$jobs" --target tst_startup_process
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/app/tst_startup_process" languageChooserPicture

# Polling toolbar in both skins (searching, ready, polling, minimised) and the frequency reminder.
cmake --build "$build" -j"$jobs" --target tst_toolbar_screenshots
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/toolbar/tst_toolbar_screenshots"

# Web voting page of the course settings window (no account, not allowed, allowed),
# the registration dialog, the other-courses dialog and the close-polling warning.
cmake --build "$build" -j"$jobs" --target tst_mobivoxscreenshots
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/webvoting/tst_mobivoxscreenshots"

# Gradebook tab of the course settings for each kind of LMS, the LMS login
# dialogs, the course picker and the sign-on help.
cmake --build "$build" -j"$jobs" --target tst_lmsscreenshots
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/lmssync/tst_lmsscreenshots"

# Start window as scripts/run.sh shows it offline: no base, the simulated base
# found with a newer firmware pair beside it, the pair being written, written,
# and Check for Update afterwards.
cmake --build "$build" -j"$jobs" --target firmwarepanelscreenshots
on_xvfb "$build/tests/update/firmwarepanelscreenshots" "$docs"

# Roster import dialog, the registration matching dialog and the Synchronize window.
cmake --build "$build" -j"$jobs" --target rosterscreenshots
on_xvfb "$build/tests/roster/rosterscreenshots" "$docs"
# Roll-call window (a page of cards, some registered) and the loaner dialog.
cmake --build "$build" -j"$jobs" --target registrationscreenshots
on_xvfb "$build/tests/registration/registrationscreenshots" "$docs"

# Gradebook with a loaded course: absences, loans and unregistered remotes.
cmake --build "$build" -j"$jobs" --target gradebookscreenshots
on_xvfb "$build/tests/gradebook/gradebookscreenshots" "$docs"

# Student details, remote-ID entry and unregistered-remote dialogs over the fixture course.
cmake --build "$build" -j"$jobs" --target studentdialogsscreenshots
on_xvfb "$build/tests/gradebook/studentdialogsscreenshots" "$docs"
# Session review window (a multiple-choice and a numeric question), its summary and scoring dialogs.
cmake --build "$build" -j"$jobs" --target sessionviewscreenshots
on_xvfb "$build/tests/gradebook/sessionviewscreenshots" "$docs"

# Software update window (update available, downloading) and the two failure dialogs.
cmake --build "$build" -j"$jobs" --target tst_updatergui
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/update/tst_updatergui" pictures

# Report Settings dialog, and the first sheet of a session summary workbook it made.
cmake --build "$build" -j"$jobs" --target tst_reports
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/reports/tst_reports" runWritesTheWorkbooksAndOpensTheChosenOne
# LMS synchronisation: the session choice, the upload options, the sync dialog
# while scores go out and while a roster comes in, and a transmission report.
cmake --build "$build" -j"$jobs" --target tst_synclms
TALLYVOX_SCREENSHOT_DIR="$docs" on_xvfb "$build/tests/lmssync/tst_synclms" uploadIssuesOpenOneReport cancelledUploadSendsNoMore \
  escapeCancelsAndStopsTheDownload
