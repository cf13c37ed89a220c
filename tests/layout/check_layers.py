#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks that the folders of src/ depend on each other one way only.

    check_layers.py SRC_DIR QT_INCLUDE_DIR [CORE_LINKS]

The core (src/core) includes no header of Qt Gui, Qml or Quick (nor of the modules built on them)
and nothing of the other folders; the adapters (src/linux) nothing of the screens, the application,
the command line or the support code; the command line nothing of the screens or the support code;
the shipped program (everything but src/support) nothing of src/support. CORE_LINKS, the libraries
that the core's targets link (a CMake list), must hold none of those Qt modules either. Prints every
break of a rule and exits 1 when there is one.
"""

import pathlib
import re
import sys

# Folders of src/ and the folders of src/ that each must not include from.
FORBIDDEN_FOLDERS = {
    "core": ("linux", "ui", "app", "cli", "support"),
    "linux": ("ui", "app", "cli", "support"),
    "cli": ("ui", "app", "support"),
    "ui": ("cli", "support"),
    "app": ("support",),
}
# Qt modules that need a display (or a QML engine); the core links none of them.
GUI_MODULES = ("QtGui", "QtQml", "QtQuick", "QtQuickControls2", "QtSvg", "QtWidgets", "QtOpenGL", "QtQuickTest")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def gui_headers(qt_include: pathlib.Path) -> set[str]:
    names = set(GUI_MODULES)
    for module in GUI_MODULES:
        folder = qt_include / module
        if folder.is_dir():
            names.update(p.name for p in folder.iterdir())
            names.update(f"{module}/{p.name}" for p in folder.iterdir())
    return names


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    qt_include = pathlib.Path(sys.argv[2])
    forbidden_gui = gui_headers(qt_include)
    if "QGuiApplication" not in forbidden_gui or "QQuickItem" not in forbidden_gui:
        print(f"check_layers: no Qt Gui and Quick headers under {qt_include}", file=sys.stderr)
        return 2

    problems = []
    if len(sys.argv) == 4:
        for library in sys.argv[3].split(";"):
            if any(library == f"Qt6::{m[2:]}" or library == f"Qt::{m[2:]}" for m in GUI_MODULES):
                problems.append(f"the core's targets link {library}")
    checked = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        rules = FORBIDDEN_FOLDERS.get(folder, ())
        checked += 1
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{path.relative_to(src.parent)}:{number}"
            if kind == '"' and name.split("/")[0] in rules:
                problems.append(f"{where}: src/{folder} includes {name} from src/{name.split('/')[0]}")
            if folder == "core" and kind == "<" and name in forbidden_gui:
                problems.append(f"{where}: the core includes <{name}> (Qt Gui, Qml or Quick)")
    for problem in problems:
        print(problem)
    if checked == 0:
        print(f"check_layers: no sources under {src}", file=sys.stderr)
        return 2
    print(f"check_layers: {checked} files, {len(problems)} breaks of the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
