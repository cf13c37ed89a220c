#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and starts Pellumo. Arguments are passed to pellumo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${PELLUMO_BUILD_DIR:-build}/src/pellumo" "$@"
