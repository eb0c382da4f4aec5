#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), on
# SQLite and on a throw-away PostgreSQL server, as scripts/test.sh runs it. Any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
scripts/bootstrap.sh
[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROV_SANITIZE=ON
cmake --build build-asan
# Leaks of the system's libraries (fonts, drivers) are suppressed by name; ours are reported.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitize/ubsan.supp"
PROV_TEST_PG="$(scripts/pg-server.sh start)"
export PROV_TEST_PG
trap '"$root/scripts/pg-server.sh" stop || true' EXIT
cd build-asan
ctest --output-on-failure -j2 "$@"
