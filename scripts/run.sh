#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pellumo. Arguments are passed to pellumo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${PELLUMO_BUILD_DIR:-build}/src/pellumo" "$@"
