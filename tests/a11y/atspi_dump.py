#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the accessible tree of one running application as a screen reader reads it over AT-SPI.

    atspi_dump.py PID

Finds the application whose process is PID on the accessibility bus and prints its tree as JSON:
every node with its role, name, description, states, actions, position among its parent's
children and, for list items, the position and set size it reports. Exits 1 when no application of
that process is on the bus.
"""
import json
import sys

import pyatspi

STATES = {
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_VISIBLE: "visible",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_MODAL: "modal",
    pyatspi.STATE_CHECKABLE: "checkable",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_SENSITIVE: "sensitive",
    pyatspi.STATE_ENABLED: "enabled",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_SELECTABLE: "selectable",
    pyatspi.STATE_MULTISELECTABLE: "multiselectable",
    pyatspi.STATE_IS_DEFAULT: "default",
}


def node(accessible, depth=0):
    states = accessible.getState()
    out = {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "states": sorted(label for state, label in STATES.items() if states.contains(state)),
        "index": accessible.getIndexInParent(),
    }
    try:
        action = accessible.queryAction()
        out["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        out["actions"] = []
    attributes = accessible.getAttributes() or []
    out["attributes"] = dict(a.split(":", 1) for a in attributes if ":" in a)
    children = []
    if depth < 40:
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is not None:
                children.append(node(child, depth + 1))
    out["children"] = children
    return out


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                json.dump(node(app), sys.stdout, ensure_ascii=False)
                return 0
        except Exception:  # an application that went away meanwhile
            continue
    print("no application of process %d on the accessibility bus" % pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
