#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and runs every test. Each test gets its own private D-Bus
# session and XDG directories (tests/run-isolated.sh); the whole run has an X server from xvfb-run
# for the screens that need OpenGL effects. Before the suite, a short fuzz run of the vCard reader
# (clang, AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# Every file says under which licence it is (LICENSES/, SPDX lines, .reuse/dep5).
reuse lint >/dev/null || { reuse lint; exit 1; }
build=${PELLUMO_BUILD_DIR:-build}

fuzz=${PELLUMO_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELLUMO_FUZZ=ON -DPELLUMO_BUILD_TESTS=OFF -DPELLUMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz" --target fuzz_vcard_reader
ctest --test-dir "$fuzz" -R fuzz_vcard_reader_short --output-on-failure

xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j2 "$@"
