#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The main job on the embedded default: builds, creates the demo data directory when it is
# missing and settles the current year in it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh
demo="${1:-build/demo}"
[ -f "$demo/zontu.db" ] || build/bin/provisions-cli demo "$demo"
build/bin/provisions-cli settle "$demo" --year "$(date +%Y)" --period year --payout all
