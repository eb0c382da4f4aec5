#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), on SQLite and on
# a throw-away PostgreSQL server, as scripts/test.sh runs them; any report fails its test.
# Without arguments the core's tests (util, store, journal, rules, calc, settlement, chart, suite, einvoice, datev, link, cli); with
# --all, as CI runs it, also the windows' tests. Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
subsystems=(util store journal rules calc settlement chart suite einvoice datev link cli)
if [ "${1:-}" = --all ]; then
  shift
  subsystems+=(ui suitewindow)
fi
scripts/bootstrap.sh
[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROV_SANITIZE=ON
targets=(prov-lockholder prov-suitepeer prov-rulewriter provisions-cli)
for subsystem in "${subsystems[@]}"; do
  for source in tests/"$subsystem"/tst_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
done
cmake --build build-asan --target "${targets[@]}"

# Leaks in the system's libraries (fonts, graphics drivers) are suppressed by name; ours are reported.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
PROV_TEST_PG="$(scripts/pg-server.sh start)"
export PROV_TEST_PG
trap '"$root/scripts/pg-server.sh" stop || true' EXIT
cd build-asan
pattern="^($(IFS='|'; echo "${subsystems[*]}"))/"
ctest --output-on-failure -j2 -R "$pattern" "$@"
