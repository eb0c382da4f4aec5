#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs every Debian package that building, running and testing need. Quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsimpleini-dev zlib1g-dev libsqlite3-dev libpq-dev
  postgresql postgresql-client sqlite3
  poppler-utils
  qt6-charts-dev libqt6opengl6-dev desktop-file-utils man-db dpkg-dev
  qt6-translations-l10n
  cups printer-driver-cups-pdf
  clang-14 libclang-rt-14-dev
  libqpdf-dev icc-profiles-free
  qpdf default-jre-headless libsaxonhe-java libxml2-utils libpdfbox2-java libactivation-java libjaxb-api-java
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
