#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a benchmark on both engines: starts a throw-away PostgreSQL server on loopback (as the tests
# do), runs build/bin/bench_NAME with the given arguments at low priority, stops the server.
# Usage: scripts/bench.sh NAME [ARGUMENTS...]     e.g. scripts/bench.sh demo 100000 2000
# PROV_PG_PORT chooses the server's port (default 54329); PROV_TEST_PG set beforehand uses that
# server instead.
set -euo pipefail
cd "$(dirname "$0")/.."
name="$1"
shift
program="build/bin/bench_$name"
[ -x "$program" ] || { echo "$program fehlt: scripts/build.sh --target bench_$name" >&2; exit 2; }
started=0
if [ -z "${PROV_TEST_PG:-}" ]; then
  PROV_TEST_PG=$(scripts/pg-server.sh start)
  started=1
fi
export PROV_TEST_PG
status=0
nice "$program" "$@" || status=$?
[ "$started" -eq 1 ] && scripts/pg-server.sh stop
exit "$status"
