#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs one test program with its own HOME and XDG_* directories and a private D-Bus session bus.
set -euo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/pellumo-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config,data,cache,state,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" \
       GSETTINGS_BACKEND=memory
unset PELLUMO_ADDRESS_BOOK PELLUMO_ANALYTICS_URL
exec dbus-run-session -- "$@"
