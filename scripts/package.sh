#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pellumo developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package with `dpkg-buildpackage -us -uc -b` and checks it with lintian:
#   scripts/package.sh            -> build-deb/pellumo_<version>_<arch>.deb (+ .changes, .buildinfo,
#                                    lintian.txt)
# dpkg-buildpackage writes its results beside the source tree, so the build runs in a copy of the
# sources (what git tracks, and new files it does not ignore) in build-deb/work, removed afterwards;
# its path stays the same from one build to the next, so that ccache can serve later builds.
# PELLUMO_DEB_DIR changes the output folder. tests/package/install-test.sh installs the result.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
out=${PELLUMO_DEB_DIR:-build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work="$out/work"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT

version=$(dpkg-parsechangelog -S Version)
src="$work/pellumo-$version"
mkdir -p "$src"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar -C "$root" --null -T - -cf - | tar -C "$src" -xf -

cmake_args=""
if command -v ccache >/dev/null 2>&1; then cmake_args="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
(cd "$src" && PELLUMO_CMAKE_ARGS="$cmake_args" \
   DEB_BUILD_OPTIONS="parallel=2${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
   dpkg-buildpackage -us -uc -b)

rm -f "$out"/pellumo_* "$out"/pellumo-dbgsym_*
mv "$work"/pellumo*_"$version"_*.deb "$work"/pellumo_"$version"_*.changes "$work"/pellumo_"$version"_*.buildinfo "$out"/
# Errors and warnings fail the build; what lintian says besides goes to lintian.txt.
lintian --fail-on error,warning --info --display-info "$out"/pellumo_"$version"_*.changes | tee "$out/lintian.txt"
ls "$out"/pellumo_"$version"_*.deb
