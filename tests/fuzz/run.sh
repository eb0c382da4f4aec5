#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds a fuzz target with libFuzzer and the sanitizers into build-fuzz/ and runs it for SECONDS
# (default 60). TARGET is itemstream (the item stream reader, default), suitelink (the link's
# frame reader and message parser), blob (stored blob unpacking), filter (the filter parser),
# ini (INI files), memtable (the in-memory table's file loader) or layouts (USERGRIDOUT.TXT).
# Exits non-zero when the fuzzer reports a crash, leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
target="${2:-itemstream}"
out=build-fuzz
corpus="tests/fuzz/corpus/$target"
mkdir -p "$out" "$corpus"

case "$target" in
  itemstream)
    sources=(src/rules/itemstream.cpp src/store/textlines.cpp src/util/cp1252.cpp)
    seed=tests/fuzz/seed.cpp ;;
  suitelink)
    sources=(src/link/linkframe.cpp src/link/suitemessage.cpp src/util/cp1252.cpp)
    seed=tests/fuzz/seed_suitelink.cpp ;;
  blob|filter|ini|memtable|layouts)
    # These readers sit in the core's libraries: built over the sanitized core with CMake.
    cmake -S . -B "$out/core" -G Ninja -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++-14}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPROV_FUZZ=ON -DPROV_WITH_TESTS=OFF >/dev/null
    cmake --build "$out/core" --target "fuzz_$target" -j2
    cp -n tests/fuzz/seeds/"$target"/* "$corpus"/
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export ASAN_OPTIONS=detect_leaks=1
    exec "$out/core/bin/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/" "$corpus" ;;
  *)
    echo "unknown fuzz target: $target" >&2
    exit 2 ;;
esac

cxx="${CXX_FUZZ:-clang++-14}"
if pkg-config --exists Qt6Core; then
  qt_flags="$(pkg-config --cflags Qt6Core)"
  qt_libs="$(pkg-config --libs Qt6Core)"
else
  qt_flags="-I/usr/include/x86_64-linux-gnu/qt6 -I/usr/include/x86_64-linux-gnu/qt6/QtCore"
  qt_libs="-lQt6Core"
fi
common=(-std=c++20 -g -O1 -fPIC -DQT_NO_KEYWORDS -Isrc $qt_flags)

# shellcheck disable=SC2086
"$cxx" "${common[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "tests/fuzz/fuzz_$target.cpp" "${sources[@]}" $qt_libs -o "$out/fuzz_$target"
# shellcheck disable=SC2086
"$cxx" "${common[@]}" "$seed" "${sources[@]}" $qt_libs -o "$out/seed_$target"
"$out/seed_$target" "$corpus"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
"$out/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" "$corpus"
