#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the reading benchmark with fresh XDG directories (so that `pellumo list` may read the books).
# usage: bench/reading/run.sh BUILD_DIR [SIZE_MB | --list-peer [PELLUMO]]   (a Release build dir; default 20 MB)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [SIZE_MB]}
shift
exec "$here/../../tests/run-isolated.sh" "$build/bench/reading/bench_reading" "$@"
