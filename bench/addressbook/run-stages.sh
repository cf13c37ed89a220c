#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the file-load breakdown on a private session bus with fresh XDG directories.
# usage: bench/addressbook/run-stages.sh BUILD_DIR [SIZE...]   (default sizes 10000 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run-stages.sh BUILD_DIR [SIZE...]}
shift
exec "$here/../../tests/run-isolated.sh" "$build/bench/addressbook/bench_loadstages" "$@"
