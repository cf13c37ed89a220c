#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the export benchmark on a private session bus with fresh XDG directories.
# usage: bench/export/run.sh BUILD_DIR [CONTACTS]   (a Release build dir; default sizes 10000 and 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [CONTACTS]}
shift
exec "$here/../../tests/run-isolated.sh" "$build/bench/export/bench_export" "$@"
