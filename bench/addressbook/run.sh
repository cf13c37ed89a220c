#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the address-book benchmark on a private session bus with fresh XDG directories.
# usage: bench/addressbook/run.sh BUILD_DIR [SIZE...]   (a Release build dir; default sizes 10000 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [SIZE...]}
shift
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    exec "$here/../../tests/run-isolated.sh" "$build/bench/addressbook/bench_addressbook" "$@"
