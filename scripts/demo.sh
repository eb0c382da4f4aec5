#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The main job on the embedded default: builds, creates the demo data directory when it is
# missing and opens the program window on it. Without a display it says so and settles the
# current year on the command line instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh
demo="${1:-build/demo}"
[ -f "$demo/zontu.db" ] || build/bin/provisions-cli demo "$demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The three arguments the suite passes from its menu: data directory, local server, release.
  exec build/bin/provisions "$demo" 1 12340
fi
echo "Kein Bildschirm gefunden (DISPLAY/WAYLAND_DISPLAY nicht gesetzt): das Programmfenster kann nicht" \
     "geöffnet werden. Die Abrechnung des laufenden Jahres folgt auf der Kommandozeile." >&2
build/bin/provisions-cli settle "$demo" --year "$(date +%Y)" --period year --payout all
