#!/usr/bin/env python3
"""Runs a picture program under the Portuguese catalogues and fails when a
window it showed held one of the program's English texts.

usage: run-text-check.py [--pages] [--texts-only] <program> [arguments...]
--pages: the program shows chart pages, and one must have been read.
--texts-only: a test program whose own checks compare English texts; its
  failed checks are not judged here, only a crash is.
"{pictures}" in the arguments becomes a scratch folder for the pictures.
The program reads TALLYVOX_TEXT_CHECK (support/textcheckhook.cpp) and writes
there what it found; this script says what it read and judges it.
"""
import os
import re
import subprocess
import sys
import tempfile


# English texts the check passes over, each with its reason (none now).
ELSEWHERE = set()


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
        found = [line for line in lines if line and not line.startswith("#")
                 and re.search(r' is the English text "(.*)"$', line).group(1) not in ELSEWHERE]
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
        if pages and "# page read" not in lines:
            print(f"{name}: no chart page was read once it had its words")
            return 1
        print(f"{name}: {len(windows)} windows read:")
        for window in windows:
            print("  " + window)
        if found:
            print(f"{len(found)} texts of the program are shown in English under the Portuguese catalogue:")
            for line in found:
                print("  " + line)
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
