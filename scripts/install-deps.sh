#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian 12 packages that building, running and testing Pellumo need.
# Idempotent: asks apt only for what is missing, so it returns at once when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # Qt 6.4 and the QML runtime modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-controls qml6-module-qtquick-dialogs qml6-module-qttest
  # the folder list of the share sheet's own save dialog (where the desktop has no portal)
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qt5compat-graphicaleffects
  # address book: Evolution Data Server and its client library
  libebook1.2-dev evolution-data-server dbus dbus-daemon
  # SHA-256 of the cards read
  libgcrypt20-dev
  # the per-contact export's zip, and phone numbers compared as numbers for its duplicates
  libzip-dev libphonenumber-dev
  # desktop integration
  xdg-utils desktop-file-utils appstream feedbackd
  # Wayland: the client library, and weston's headless backend for the tests (libweston for the
  # seat the tests give it)
  qt6-wayland libwayland-dev weston libweston-10-dev
  # rendering without a display
  xvfb xauth libgl1-mesa-dri
  # the Debian package (scripts/package.sh)
  debhelper dpkg-dev lintian
  # test oracles and helpers (ical.js itself comes from the npm registry, below); the screen-reader
  # tests read the window over AT-SPI
  python3 python3-vobject nodejs at-spi2-core python3-pyatspi
  # the licence check of the test run
  reuse
)
# The fonts for the scripts of the contact list: one list, shared with the Debian package.
while read -r font; do
  case "$font" in ''|'#'*) continue ;; esac
  PACKAGES+=("$font")
done < data/font-packages

# ical.js, the third vCard reader the export tests check against: the version pinned in
# tests/oracles/package-lock.json, installed with npm ci when what is there differs from it.
install_oracles() {
  local oracles
  oracles="$(cd "$(dirname "$0")/.." && pwd)/tests/oracles"
  if cmp -s "$oracles/package-lock.json" "$oracles/node_modules/.installed-lock"; then
    return 0
  fi
  (cd "$oracles" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$oracles/package-lock.json" "$oracles/node_modules/.installed-lock"
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's npm where Node.js came without one.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  install_oracles
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_oracles
