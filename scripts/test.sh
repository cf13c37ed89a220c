#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each test gets its own private D-Bus
# session and XDG directories (tests/run-isolated.sh); the whole run has an X server from xvfb-run
# for the screens that need OpenGL effects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build=${PELLUMO_BUILD_DIR:-build}
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j2 "$@"
