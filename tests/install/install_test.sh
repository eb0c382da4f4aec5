#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the build into a scratch root (DESTDIR) and checks it as a Debian user would meet it:
# every file where its entry says, manual pages that render, valid desktop entries, and the installed
# programs working with a per-user program folder filled from the installed defaults.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
dest="$root/dest"

programs=(provisions provisions-cli)
grep -q '^build bin/zontu-suite' "$build/build.ninja" && programs+=(zontu-suite)
for program in "${programs[@]}"; do
  [ -x "$dest/usr/bin/$program" ] || fail "usr/bin/$program missing"
done
for file in TOVIK.INI ALTEURO.INI ZS.MNU provhlp/provhlp.html; do
  [ -f "$dest/usr/share/provisions/defaults/$file" ] || fail "defaults/$file missing"
done
grep -q '^/usr/bin/provisions;Tessaru\.' "$dest/usr/share/provisions/defaults/ZS.MNU" || fail "ZS.MNU does not name /usr/bin/provisions"
[ -f "$dest/usr/share/bash-completion/completions/provisions-cli" ] || fail "bash completion missing"
bash -n "$dest/usr/share/bash-completion/completions/provisions-cli" || fail "bash completion does not parse"

# Desktop entries: valid, and their program and icon are installed.
for entry in "$dest"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") does not validate"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$dest/usr/bin/$exec_program" ] || fail "$(basename "$entry"): Exec $exec_program is not installed"
  [ -f "$dest/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$entry"): icon $icon is not installed"
done
[ "$(ls "$dest"/usr/share/applications/*.desktop | wc -l)" -eq 2 ] || fail "expected two desktop entries"

# Manual pages: one per program, rendering without a warning.
for program in "${programs[@]}"; do
  page="$dest/usr/share/man/man1/$program.1"
  [ -f "$page" ] || { fail "manual page of $program missing"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1 renders with warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "$program" || fail "$program.1 renders empty"
done

# Every command the program lists is described in its manual page.
for command in $("$dest/usr/bin/provisions-cli" --help | awk '/^  [a-z-]+ /{print $1}'); do
  grep -qF ".BI \"${command//-/\\-} " "$dest/usr/share/man/man1/provisions-cli.1" \
    || fail "provisions-cli.1 does not describe the command $command"
done

# The installed programs keep their INI files in the user's folder, filled from the defaults.
export XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset ZONTU_HOME
"$dest/usr/bin/provisions-cli" demo "$root/data" --orders 40 >/dev/null || fail "installed provisions-cli demo failed"
"$dest/usr/bin/provisions-cli" settle "$root/data" --year Ignorieren --payout all --chart "$root/chart.png" >/dev/null \
  || fail "installed provisions-cli settle failed"
[ "$(head -c 8 "$root/chart.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "settle --chart wrote no PNG"
[ -f "$XDG_CONFIG_HOME/zontu/TOVIK.INI" ] || fail "per-user program folder not filled from the defaults"
[ -f "$XDG_CONFIG_HOME/zontu/provhlp/provhlp.html" ] || fail "help page not in the per-user program folder"

if ((failures)); then
  echo "$failures installation check(s) failed"
  exit 1
fi
echo "installation checks passed"
