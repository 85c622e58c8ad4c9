#!/usr/bin/env python3
"""Runs a picture program under the Portuguese catalogues, every text they
translate marked, and fails when a window it showed or a message box it asked
for held words outside the marks that are not the test's own data: English
the catalogues never saw, or English shown without asking them.

usage: run-text-check.py [--pages] [--texts-only] <program> [arguments...]
--pages: the program shows chart pages, and one must have been read.
--texts-only: a test program whose own checks compare English texts; its
  failed checks are not judged here, only a crash is.
"{pictures}" in the arguments becomes a scratch folder for the pictures.
The program reads TALLYVOX_TEXT_CHECK (support/textcheckhook.cpp) and writes
there what it found; this script says what it read and judges it.
"""
import json
import os
import re
import subprocess
import sys
import tempfile


# Unmarked words the check passes over: the tests' own data and what is the
# same in every language. Each entry: a regular expression a whole unmarked
# part must match, the kinds of text it may be (None: any), and where it comes
# from; by program, None for every program.
NAMES = r"[A-ZÅ][a-zéá]+(-[A-Z][a-z]+)?"
FIXTURE_DATA = {
    None: [
        (r"[A-J]", None, "the answer choices' letters, the same in every language"),
        (r"English|Português", ["item"], "each language by its own name in the language lists"),
        (r"Tallyvox", None, "the program's name, kept in every language (the toolbar's form marks it notr)"),
        (r"#?[0-9A-F]{8}", None, "remotes' IDs"),
        (r"v\d+(\.\d+)+", None, "version numbers"),
        (r"\d{1,2} de (janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|outubro|novembro"
         r"|dezembro) de \d{4}(, \d\d:\d\d)?", None, "dates in the Brazilian long form, from Qt's locale data"),
        # The fixture course (tests/support/data/fixturecourse), which many
        # programs open: its name, roster and the session its teacher named.
        (r"Biology", None, "the fixture course's name"),
        (r"(Halvik, Nora|Kent, Bruno|Moreau, Chloe|Park, Dana|Pires, Elisa)( \([a-z]+\))?|nhalvik", ["item", "tooltip"],
         "the fixture course's roster"),
        (r"Review", ["item", "header"], "the fixture course's session its teacher named"),
    ],
    "chartscreenshots": [
        (r'"O2"|argon|carbon|helium|neon|oxygen', None, "the short answers of tests/charts/chartscreenshots.cpp"),
    ],
    "tst_mobivoxscreenshots": [
        (r"Ann B Lee|State University|State Community College|Bio 110|Physics 201", None,
         "the instructor, schools and courses of tests/webvoting/tst_mobivoxscreenshots.cpp"),
    ],
    "tst_lmsscreenshots": [
        (r"State University (Blackboard|Canvas|D2L|Moodle|Sakai)|BIO 110 Cell Biology|BIO 210 Genetics"
         r"|CHEM 101 General Chemistry|PHYS 201 Mechanics|Chemistry 101|42-Biology|Physics 201", None,
         "the LMS sites and courses of tests/lmssync/tst_lmsscreenshots.cpp"),
    ],
    "rosterscreenshots": [
        (r"(Nora Halvik|Ben Adams|Åsa Lund-Berg|Seán O'Brien) \([a-z0-9-]+\)", ["item"],
         "the roster and web registrations of tests/roster/rosterscreenshots.cpp"),
    ],
    "registrationscreenshots": [
        (NAMES + ", " + NAMES + r" \([a-z]+\.[a-z]+\)", ["item"],
         "the class list tests/registration/registrationscreenshots.cpp makes"),
    ],
    "gradebookscreenshots": [
        (NAMES + ", " + NAMES, ["item"], "the class list of tests/gradebook/gradebookscreenshots.cpp"),
    ],
    "tst_synclms": [
        (r"Aggregate_Total", ["item", "tooltip"], "the grade item the fake LMS's upload report names"),
    ],
    "studentdialogsscreenshots": [
        (r"nhalvik|Nora|Halvik", ["label"], "the student tests/gradebook/studentdialogsscreenshots.cpp shows"),
        (NAMES + ", " + NAMES + r" \([a-z]+\)", ["item"], "the fixture course's roster (tests/support/data)"),
    ],
    "textcheckforms": [
        (r"Biology 210", None, "the course of tests/support/textcheckforms.cpp"),
    ],
}

FIXTURE_PATTERNS = []


def is_fixture_data(part, kind):
    return any(pattern.fullmatch(part) and (kinds is None or kind in kinds)
               for pattern, kinds in FIXTURE_PATTERNS)


def describe(finding):
    parts = ", ".join(f'"{part}"' for part in finding["unmarked"] if not is_fixture_data(part, finding["kind"]))
    line = f'{finding["kind"]} "{finding["text"]}" in {finding["where"]}: not translated {parts}'
    if "catalogue" in finding:
        line += f' (the catalogue holds "{finding["catalogue"]}")'
    return line


def main():
    args = sys.argv[1:]
    pages = texts_only = False
    while args and args[0] in ('--pages', '--texts-only'):
        pages = pages or args[0] == '--pages'
        texts_only = texts_only or args[0] == '--texts-only'
        args = args[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="text check ") as scratch:
        pictures = os.path.join(scratch, "pictures (pt)")
        os.makedirs(pictures)
        report = os.path.join(scratch, "report.txt")
        env = dict(os.environ)
        env["TALLYVOX_TEXT_CHECK"] = report
        env["TALLYVOX_SCREENSHOT_DIR"] = pictures
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        # As ctest gives each test program: where it finds its data files.
        env.setdefault("TALLYVOX_TEST_BUILDDIR", os.path.dirname(os.path.abspath(args[0])))
        command = [a.replace("{pictures}", pictures) for a in args]
        run = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = run.stdout.decode("utf-8", "replace")
        lines = []
        if os.path.exists(report):
            with open(report, encoding="utf-8") as f:
                lines = [line.rstrip("\n") for line in f]
        windows = [line[len("# window "):] for line in lines if line.startswith("# window ")]
        boxes = [line[len("# box "):] for line in lines if line.startswith("# box ")]
        findings = [json.loads(line) for line in lines if line.startswith("{")]
        program = os.path.basename(args[0])
        FIXTURE_PATTERNS[:] = [(re.compile(pattern), kinds)
                               for pattern, kinds, _ in FIXTURE_DATA[None] + FIXTURE_DATA.get(program, [])]
        found = [describe(f) for f in findings
                 if not all(is_fixture_data(part, f["kind"]) for part in f["unmarked"])]
        name = os.path.basename(args[0])
        if run.returncode != 0 and not (texts_only and 0 < run.returncode < 128):
            print(output)
            print(f"{name} failed under the Portuguese catalogues (exit {run.returncode})")
            return 1
        if not any(line.startswith("# checking") for line in lines):
            print(output)
            print(f"{name}: the text check never started (no event loop ran?)")
            return 1
        if not windows:
            print(f"{name}: no window was shown while the check ran")
            return 1
        if "# marked text read" not in lines:
            print(f"{name}: no text shown was marked as translated: the marking catalogue did not apply")
            return 1
        if pages and "# page read" not in lines:
            print(f"{name}: no chart page was read once it had its words")
            return 1
        print(f"{name}: {len(windows)} windows read:")
        for window in windows:
            print("  " + window)
        if boxes:
            print(f"{len(boxes)} message boxes read:")
            for box in boxes:
                print("  " + box)
        if found:
            print(f"{len(found)} texts are shown untranslated under the Portuguese catalogues:")
            for line in found:
                print("  " + line)
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
