#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pellumo developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs one program as a client of a Wayland compositor of its own: weston's headless backend with
# one 360x720 output (a phone's screen), its desktop shell and text input, and Qt's wayland platform.
# Meant to run inside tests/run-isolated.sh, whose private XDG_RUNTIME_DIR holds the socket.
#   PELLUMO_TEST_SEAT_MODULE, PELLUMO_TEST_SEAT  weston-test-seat.so and the capabilities of the
#                                                seat it adds (without them weston has no seat)
#   PELLUMO_TEST_NO_OSK=1                        no on-screen keyboard (weston-keyboard) is started
#   PELLUMO_WESTON_ARGS                          further options for weston (e.g. --debug)
set -euo pipefail
runtime=${XDG_RUNTIME_DIR:?run me inside tests/run-isolated.sh}
[ -O "$runtime" ] && [ "$(stat -c %a "$runtime")" = 700 ] || { echo "$runtime is not private" >&2; exit 1; }

socket=pellumo-wayland-$$
config="$runtime/$socket.ini"
{
  echo "[core]"
  echo "idle-time=0"
  if [ "${PELLUMO_TEST_NO_OSK:-0}" = 1 ]; then
    printf '[input-method]\npath=\n'
  fi
} >"$config"

args=(--backend=headless-backend.so --use-pixman --width=360 --height=720 --socket="$socket"
      --config="$config" --log="$runtime/$socket.log")
if [ -n "${PELLUMO_TEST_SEAT+set}" ]; then
  args+=(--modules="${PELLUMO_TEST_SEAT_MODULE:?the seat needs weston-test-seat.so}")
fi
# shellcheck disable=SC2206
args+=(${PELLUMO_WESTON_ARGS:-})

weston "${args[@]}" </dev/null &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/$socket.log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "weston did not start" >&2; cat "$runtime/$socket.log" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
"$@"
