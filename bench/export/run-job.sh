#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the export job benchmark on a private session bus with fresh XDG directories. The books it
# generates (about 2 GB at most) go under /tmp and are removed at the end.
# usage: bench/export/run-job.sh BUILD_DIR [CONTACTS] [--no-eds] [--no-large]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run-job.sh BUILD_DIR [CONTACTS] [--no-eds] [--no-large]}
shift
exec "$here/../../tests/run-isolated.sh" "$build/bench/export/bench_exportjob" "$@"
