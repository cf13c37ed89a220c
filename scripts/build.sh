#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, then configures and builds Pellumo into ./build (or $PELLUMO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${PELLUMO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PELLUMO_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build"
