#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the reference screenshots (README, AppStream metainfo; German ones in de/) from a build of Pellumo:
#   data/screenshots/render.sh [BUILD_DIR]      (default: build)
# Each screen is rendered at twice the phone's size under a virtual X server (the navigation bar's
# blur needs OpenGL), with fresh HOME/XDG directories so that no user data shows up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
for state in intro1 intro2 intro3 list-selection; do
  QT_SCALE_FACTOR=2 "$root/tests/run-isolated.sh" xvfb-run -a \
    "$build/src/pellumo" --screenshot "$here/$state.png" --state "$state" >/dev/null 2>&1
  echo "$here/$state.png"
done
# The introduction and the contact list in German, and names written right to left.
mkdir -p "$here/de"
for state in intro1 intro2 intro3 list-loaded; do
  LANGUAGE=de LANG=de_DE.UTF-8 QT_SCALE_FACTOR=2 "$root/tests/run-isolated.sh" xvfb-run -a \
    "$build/src/pellumo" --screenshot "$here/de/$state.png" --state "$state" >/dev/null 2>&1
  echo "$here/de/$state.png"
done
QT_SCALE_FACTOR=2 "$root/tests/run-isolated.sh" xvfb-run -a \
  "$build/src/pellumo" --screenshot "$here/list-rtl.png" --state list-rtl >/dev/null 2>&1
echo "$here/list-rtl.png"
