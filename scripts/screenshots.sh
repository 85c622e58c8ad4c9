#!/usr/bin/env bash
# Takes the documentation's pictures of the application's windows under Xvfb
# and writes them into docs/, each in English (<name>.png) and in Portuguese
# (<name>-pt.png). Usage: scripts/screenshots.sh [build-dir]
# Needs the test group of scripts/install-deps.sh (Xvfb, python3-openpyxl, the
# en_US and pt_BR locales).
# Builds with scripts/build.sh, so the build folder (build/ by default) is the
# one scripts/test.sh uses and ccache shares its files with build-run/.
# JOBS=n sets the number of compile jobs (default: the number of processors).
# Each section runs one picture-taking program, once per language; add a
# section per window family. Fails, naming them, when a program fails, a
# picture in docs/ was not written afresh or a picture lacks its other
# language.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
docs="$root/docs"
mkdir -p "$docs"

# locale -a lists "pt_BR.utf8"; some systems write "UTF-8".
has_locale() {
  locale -a 2>/dev/null | sed 's/[Uu][Tt][Ff]-\?8$/utf8/' | grep -qx "$1"
}
missing=()
command -v xvfb-run >/dev/null 2>&1 || missing+=(xvfb-run)
/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1 || missing+=(python3-openpyxl)
has_locale en_US.utf8 || missing+=("the en_US.UTF-8 locale")
has_locale pt_BR.utf8 || missing+=("the pt_BR.UTF-8 locale")
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenshots: missing ${missing[*]} (bash scripts/install-deps.sh test installs them)" >&2
  exit 1
fi

bash "$root/scripts/build.sh" "$build"

# Pictures written before this mark were not made by this run.
stamp=$(mktemp)
# A program's Portuguese pictures are written here under their English names,
# then renamed into docs/.
scratch=$(mktemp -d "$build/pictures-pt.XXXXXX")
trap 'rm -rf "$stamp" "$scratch"' EXIT
sleep 1

# The picture programs load the catalogues and interface locale of the
# picture's language as the application applies them
# (tests/support/textcheckhook.cpp); the application itself reads the language
# from the system's locale.
english=(LC_ALL=en_US.UTF-8 LANGUAGE= TALLYVOX_PICTURE_LANGUAGE=en_US)
portuguese=(LC_ALL=pt_BR.UTF-8 LANGUAGE= TALLYVOX_PICTURE_LANGUAGE=pt_BR)

failed=()
# Runs a program on a fresh virtual screen with the X11 platform, under a fixed
# locale so figures and dates take the same form on any machine; a failure is
# noted and the other pictures are still made. The test programs find their
# data files from their build folder, as ctest tells them. "{docs}" in the
# arguments is the folder the pictures go to.
# usage: run_on_xvfb <name for a failure> <lenient: 0|1> <picture folder> <VAR=value...> -- <program> [arguments...]
# lenient: only a crash counts as a failure (the program's own checks compare
# English texts); a picture it left out is still found missing below.
run_on_xvfb() {
  local name=$1 lenient=$2 folder=$3
  shift 3
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  local program=$1
  shift
  local arguments=() argument status=0
  for argument in "$@"; do arguments+=("${argument//'{docs}'/$folder}"); done
  env "${environment[@]}" TALLYVOX_SCREENSHOT_DIR="$folder" TALLYVOX_TEST_BUILDDIR="$(dirname "$program")" \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$program" ${arguments[@]+"${arguments[@]}"} \
    || status=$?
  if [ $status -ne 0 ] && ! { [ "$lenient" = 1 ] && [ $status -lt 128 ]; }; then
    failed+=("$name")
  fi
}

# A program that makes its pictures in both languages itself.
both_languages() {
  run_on_xvfb "$(basename "$1")" 0 "$docs" "${english[@]}" -- "$@"
}

# A program's pictures in English, then in Portuguese, renamed <name>-pt.png.
# usage: pictures [--own-checks-english] <program> [arguments...]
pictures() {
  local lenient=0
  if [ "$1" = --own-checks-english ]; then
    lenient=1
    shift
  fi
  run_on_xvfb "$(basename "$1")" 0 "$docs" "${english[@]}" -- "$@"
  rm -rf "${scratch:?}"/*
  run_on_xvfb "$(basename "$1") (Portuguese)" $lenient "$scratch" "${portuguese[@]}" -- "$@"
  local picture
  for picture in "$scratch"/*.png; do
    [ -e "$picture" ] || continue
    mv -f "$picture" "$docs/$(basename "$picture" .png)-pt.png"
  done
}

# Results chart window: multiple choice, histogram, short answers, correct-answer dialog.
pictures "$build/tests/charts/chartscreenshots" "{docs}"

# Course settings window: one picture per page.
pictures "$build/tests/settings/tst_settingswidget_screenshots"

# The course creation dialog and About, each in English and Portuguese.
both_languages "$build/tests/mainwindow/mainwindowscreenshots" "{docs}"

# The language chooser: the application itself, started in a fresh working
# folder; on a Brazilian system its list opens on Portuguese.
pictures "$build/tests/app/tst_startup_process" languageChooserPicture

# Polling toolbar in both skins (searching, ready, polling, minimised) and the frequency reminder.
pictures "$build/tests/toolbar/tst_toolbar_screenshots"

# Web voting page of the course settings window (no account, not allowed, allowed),
# the registration dialog, the other-courses dialog and the close-polling warning.
pictures "$build/tests/webvoting/tst_mobivoxscreenshots"

# Gradebook tab of the course settings for each kind of LMS, the LMS login
# dialogs, the course picker and the sign-on help.
pictures "$build/tests/lmssync/tst_lmsscreenshots"

# Start window as scripts/run.sh shows it offline, each in English and
# Portuguese: no base, the simulated base found with a newer firmware pair
# beside it, the pair being written, written, Check for Update afterwards, a
# failed download.
both_languages "$build/tests/update/firmwarepanelscreenshots" "{docs}"

# Roster import dialog, the registration matching dialog and the Synchronize window.
pictures "$build/tests/roster/rosterscreenshots" "{docs}"
# Roll-call window (a page of cards, some registered) and the loaner dialog.
pictures "$build/tests/registration/registrationscreenshots" "{docs}"

# Gradebook with a loaded course: absences, loans and unregistered remotes.
pictures "$build/tests/gradebook/gradebookscreenshots" "{docs}"

# Student details, remote-ID entry and unregistered-remote dialogs over the fixture course.
pictures "$build/tests/gradebook/studentdialogsscreenshots" "{docs}"
# Session review window (a multiple-choice and a numeric question), its summary and scoring dialogs.
pictures "$build/tests/gradebook/sessionviewscreenshots" "{docs}"

# Software update window (update available, downloading) and the two failure dialogs.
pictures "$build/tests/update/tst_updatergui" pictures

# Report Settings dialog, and the first sheet of a session summary workbook it made.
pictures "$build/tests/reports/tst_reports" runWritesTheWorkbooksAndOpensTheChosenOne
# The session picker of the reports.
pictures "$build/tests/reports/tst_listsessions" nextReturnsTheCheckedIndexesWhateverTheSortOrder
# Export Session Data: the session choice and the export options.
pictures "$build/tests/reports/tst_exportsessiondata" exportWritesTheGeneralFile
# LMS synchronisation: the session choice, the upload options, the sync dialog
# while scores go out and while a roster comes in, and a transmission report.
pictures --own-checks-english "$build/tests/lmssync/tst_synclms" uploadIssuesOpenOneReport \
  cancelledUploadSendsNoMore escapeCancelsAndStopsTheDownload

stale=()
alone=()
for picture in "$docs"/*.png; do
  [ "$picture" -nt "$stamp" ] || stale+=("$(basename "$picture")")
  case $picture in
    *-pt.png) [ -e "${picture%-pt.png}.png" ] || alone+=("$(basename "$picture")") ;;
    *) [ -e "${picture%.png}-pt.png" ] || alone+=("$(basename "$picture")") ;;
  esac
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
if [ ${#alone[@]} -gt 0 ]; then
  echo "screenshots: these pictures in docs/ have no picture in the other language: ${alone[*]}" >&2
  status=1
fi
exit $status
