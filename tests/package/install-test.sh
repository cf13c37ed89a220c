#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pellumo developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the package that scripts/package.sh built (apt, with its dependencies) on this machine,
# runs the installed program and validates its installed files; then removes the package again
# unless it was installed before, so that the rest of a test run sees the machine as it was.
#   tests/package/install-test.sh [DEB]       (default: build-deb/pellumo_*.deb)
# Prints "N passed, N failed"; exits 1 when a check failed. Needs root (or sudo).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deb=${1:-$(ls build-deb/pellumo_*.deb 2>/dev/null | grep -v dbgsym | head -n1)}
[ -f "$deb" ] || { echo "no package: run scripts/package.sh first" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

passed=0 failed=0
check() { # NAME COMMAND...: runs the command, counts and reports the result
  local name=$1; shift
  local output
  if output=$("$@" 2>&1); then
    passed=$((passed + 1)); echo "PASS: $name"; [ -z "$output" ] || printf '%s\n' "$output" | head -n 3 | sed 's/^/    /'
  else
    failed=$((failed + 1)); echo "FAIL: $name"; printf '%s\n' "$output" | sed 's/^/    /'
  fi
}

was_installed=0
dpkg-query -W -f='${Status}' pellumo 2>/dev/null | grep -q "install ok installed" && was_installed=1
remove() { [ $was_installed = 1 ] || $SUDO apt-get purge -y -qq pellumo >/dev/null; }
trap remove EXIT

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends "$deb" >/dev/null || { echo "FAIL: apt-get install $deb"; exit 1; }

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
depends=$(dpkg-deb -f "$deb" Depends)
app=org.pellumo.Pellumo

# Every QML module the screens import comes from a package the package depends on.
qml_modules_depended_on() {
  local module qmldir owner missing=0
  for module in $(grep -rhoE '^import [A-Za-z0-9.]+' "$root/src" --include='*.qml' | awk '{print $2}' | sort -u); do
    [ "$module" = Pellumo ] && continue
    qmldir=/usr/lib/$multiarch/qt6/qml/${module//.//}/qmldir
    owner=$(dpkg -S "$qmldir" 2>/dev/null | cut -d: -f1)
    if [ -z "$owner" ] || ! grep -qE "(^|[ ,|])$owner([ ,(|]|$)" <<<"$depends"; then
      echo "$module ($qmldir) comes from '${owner:-no package}', which is not in Depends"; missing=1
    fi
  done
  return $missing
}

installed_files() {
  local path missing=0
  for path in /usr/bin/pellumo /usr/libexec/pellumo/pellumo-window /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
              /usr/share/icons/hicolor/scalable/apps/$app.svg /usr/share/icons/hicolor/symbolic/apps/$app-symbolic.svg \
              /usr/share/dbus-1/services/$app.service /usr/share/man/man1/pellumo.1.gz; do
    dpkg -L pellumo | grep -qx "$path" || { echo "missing: $path"; missing=1; }
  done
  grep -qx "Exec=/usr/bin/pellumo" /usr/share/dbus-1/services/$app.service || { echo "D-Bus service does not start /usr/bin/pellumo"; missing=1; }
  return $missing
}

# The command line starts without the window's libraries (it starts the window program for the window).
command_line_alone() {
  local window
  window=$(ldd /usr/bin/pellumo | grep -E 'libQt6(Gui|Qml|Quick)|libwayland-client|libEGL|libX11') && { echo "$window"; return 1; }
  echo "$(ldd /usr/bin/pellumo | wc -l) libraries, none of the window's"
}

self_test() {
  local output
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/tests/run-isolated.sh" /usr/bin/pellumo --self-test 2>&1) || { echo "$output"; return 1; }
  echo "$output" | grep "^self-test: "
}

sample_list() {
  local names
  names=$("$root/tests/run-isolated.sh" /usr/bin/pellumo list --address-book sample 2>/dev/null) || return 1
  [ "$(wc -l <<<"$names")" -ge 100 ] && grep -qx "Ben Bauer" <<<"$names" || { echo "$names" | head; return 1; }
  echo "$(wc -l <<<"$names") names, the first: $(head -n1 <<<"$names")"
}

# A validator's output without errors or warnings (and, for appstreamcli, without anything but the
# two notes that tests/integration/tst_desktop_integration.cpp explains).
validated() {
  local output
  output=$("$@" 2>&1) || { echo "$output"; return 1; }
  if grep -E '^(E|W|I|P): |: (error|warning): ' <<<"$output" |
       grep -vE 'cid-contains-uppercase-letter|unknown-tag developer'; then
    return 1
  fi
}

check "the package depends on every QML module the screens import" qml_modules_depended_on
check "the package installs the programs, desktop entry, metainfo, icons, D-Bus service and manual page" installed_files
check "/usr/bin/pellumo loads none of the window's libraries" command_line_alone
check "/usr/bin/pellumo --self-test" self_test
check "/usr/bin/pellumo list --address-book sample" sample_list
check "desktop-file-validate on the installed desktop entry" \
  validated desktop-file-validate /usr/share/applications/$app.desktop
check "appstreamcli validate on the installed metainfo" \
  validated appstreamcli validate --pedantic --no-net /usr/share/metainfo/$app.metainfo.xml

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
