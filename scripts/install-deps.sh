#!/usr/bin/env bash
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
  # the file chooser of QtQuick.Dialogs where the desktop has none of its own
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qt5compat-graphicaleffects
  # address book: Evolution Data Server and its client library
  libebook1.2-dev evolution-data-server dbus dbus-daemon
  # desktop integration
  xdg-utils desktop-file-utils appstream feedbackd
  # rendering without a display
  xvfb xauth libgl1-mesa-dri
  # test oracles and helpers; the screen-reader tests read the window over AT-SPI
  python3 python3-vobject at-spi2-core python3-pyatspi
)
# The fonts for the scripts of the contact list: one list, shared with the Debian package.
while read -r font; do
  case "$font" in ''|'#'*) continue ;; esac
  PACKAGES+=("$font")
done < data/font-packages

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
