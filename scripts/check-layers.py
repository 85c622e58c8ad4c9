#!/usr/bin/env python3
"""Fails when a lower room includes an upper one, or system calls leave
src/platform (README, Layout).

  python3 scripts/check-layers.py [tree]

Four rules, each include that breaks one printed as "file:line: includes header (rule)":
  - a file compiled into tallyvox_core includes a header of tallyvox_ui or one
    in a ui/ folder;
  - a file of a lower folder (below, outside ui/) includes a header of app/,
    of a window folder, or of a ui/ folder;
  - a file of tallyvox_core or tallyvox_ui includes a header of a window
    library (tallyvox_chartview, tallyvox_rollcall: the windows that need
    QtWebKit or Qt Quick, which the executable loads when they first open);
  - a file outside src/platform includes a header of the system's calls
    (<unistd.h>, <fcntl.h>, <sys/...>, ...), unless SYSTEM_CALLS names it.
A file's layer is read from the target_sources() calls of the CMake lists.
"""
import os
import re
import sys

# Lower folders: their top (outside ui/) must not reach the application or a window.
LOWER = ('foundation', 'platform', 'records', 'session', 'base', 'lms', 'roster',
         'settings', 'registration', 'webvoting')
# The application and the folders of windows (with the models beside them).
UPPER = ('app', 'gradebook', 'lmssync', 'toolbar', 'mainwindow', 'charts', 'reports', 'update')

# Libraries of windows loaded at run time, above tallyvox_ui.
WINDOW_LIBRARIES = ('tallyvox_chartview', 'tallyvox_rollcall')

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')

# Headers of the system's calls, which src/platform alone includes ...
SYSTEM_HEADER = re.compile(r'^\s*#\s*include\s*<((?:sys/[^>]+)|unistd\.h|fcntl\.h|signal\.h|dirent\.h|termios\.h'
                           r'|poll\.h|dlfcn\.h|pwd\.h|grp\.h|spawn\.h)>')
# ... but for these files, each a piece of one platform by nature.
SYSTEM_CALLS = {
    'update/updaterlinux.cpp': 'the Linux installer: the one-step folder exchange, the kinds, owners and rights '
                               'of an unpacked tree, the new program as a process',
    'update/packageunpacker.cpp': "the package unpacker: each entry written below its folder's descriptor, never "
                                  'through a link',
    'base/driver/tallyvox24ghzserial.cpp': "the 2.4 GHz base's serial-port driver",
    'base/driver/tallyvox24ghzenumerate.cpp': "the 2.4 GHz base's device enumeration",
    'reports/myxsltmain.cpp': "the compiled stylesheets' cache, keyed by the file's identity",
}


def read_layers(src):
    """src-relative path -> 'tallyvox_core', 'tallyvox_ui' or a window library, from the CMake lists."""
    layer = {}
    block = re.compile(r'target_sources\s*\(\s*(tallyvox_core|tallyvox_ui|%s)\b(.*?)\)' % '|'.join(WINDOW_LIBRARIES),
                       re.S)
    for dirpath, _, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        text = open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8').read()
        text = re.sub(r'#[^\n]*', '', text)
        for lib, body in block.findall(text):
            for token in body.split():
                if token in ('PRIVATE', 'PUBLIC', 'INTERFACE') or '$' in token:
                    continue
                path = os.path.normpath(os.path.join(dirpath, token))
                layer[os.path.relpath(path, src)] = lib
    return layer


def in_ui_folder(rel):
    return 'ui' in rel.split('/')[:-1]


def is_lower(rel):
    return rel.split('/')[0] in LOWER and not in_ui_folder(rel)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                           else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    src = os.path.join(root, 'src')
    layer = read_layers(src)
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

    def is_ui_header(rel):
        return in_ui_folder(rel) or layer.get(rel) == 'tallyvox_ui'

    bad = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src)
            core = layer.get(rel) == 'tallyvox_core'
            layered = layer.get(rel) in ('tallyvox_core', 'tallyvox_ui')
            lower = is_lower(rel)
            if not layered and not lower:
                continue
            with open(full, encoding='utf-8', errors='replace') as f:
                lines = f.read().splitlines()
            for number, line in enumerate(lines, 1):
                system = SYSTEM_HEADER.match(line)
                if system and rel.split('/')[0] != 'platform' and rel not in SYSTEM_CALLS:
                    bad.append(f'src/{rel}:{number}: includes <{system.group(1)}> (system calls live in src/platform)')
                m = include.match(line)
                if not m:
                    continue
                target = m.group(1)
                for candidate in (os.path.join(os.path.dirname(rel), target), target):
                    candidate = os.path.normpath(candidate)
                    if os.path.isfile(os.path.join(src, candidate)):
                        break
                else:
                    continue  # a system, generated or test header
                if candidate == rel:
                    continue
                reasons = []
                if core and is_ui_header(candidate):
                    reasons.append('tallyvox_core includes an interface-layer header')
                if lower and (candidate.split('/')[0] in UPPER or in_ui_folder(candidate)):
                    reasons.append('a lower folder includes the application or a window')
                if layered and layer.get(candidate) in WINDOW_LIBRARIES:
                    reasons.append('a layer includes a window library loaded at run time')
                if reasons:
                    bad.append(f'src/{rel}:{number}: includes src/{candidate} ({"; ".join(reasons)})')

    for line in bad:
        print(line)
    if bad:
        print(f'check-layers: {len(bad)} includes reach up; see README, Layout', file=sys.stderr)
        return 1
    print('check-layers: no include reaches up')
    return 0


if __name__ == '__main__':
    sys.exit(main())
