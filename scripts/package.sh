#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package provisions_<version>_<arch>.deb into the repository folder:
#   scripts/package.sh && sudo apt-get install ./provisions_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
build=build-package
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DPROV_WITH_TESTS=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB)
cp "$build"/provisions_*.deb .
ls -1 provisions_*.deb
