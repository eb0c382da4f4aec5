#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The whole test run on a fresh machine: packages, build, a PostgreSQL server on loopback, ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
scripts/bootstrap.sh
scripts/build.sh
PROV_TEST_PG="$(scripts/pg-server.sh start)"
export PROV_TEST_PG
trap '"$root/scripts/pg-server.sh" stop || true' EXIT
cd build
ctest --output-on-failure -j2 "$@"
