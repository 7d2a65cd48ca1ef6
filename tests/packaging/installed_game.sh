#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game as a player would: from
# another folder, found through PATH, with no resource folder given, headless to the lobby.
# Usage: installed_game.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "installed_game: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for file in bin/crumbala bin/crumbala-boards share/crumbala/Table/tb_stage.xml share/crumbala/settings.json \
    share/applications/com.crumbala.game.desktop share/metainfo/com.crumbala.game.metainfo.xml \
    share/icons/hicolor/48x48/apps/crumbala.png share/icons/hicolor/256x256/apps/crumbala.png \
    share/man/man6/crumbala.6.gz share/man/man1/crumbala-boards.1.gz share/man/man1/crumbala-stages.1.gz \
    share/doc/crumbala/copyright lib/systemd/system/crumbala-boards.service; do
  [ -e "$tmp/prefix/$file" ] || fail "the install has no $file"
done
[ ! -e "$tmp/prefix/bin/resources" ] || fail "resources were installed beside the programs, not under share/"

mkdir "$tmp/data" "$tmp/elsewhere"
cd "$tmp/elsewhere"  # no ./resources here
export PATH="$tmp/prefix/bin:$PATH"
unset CRUMBALA_RESOURCES
crumbala --headless --frames 30 --data-dir "$tmp/data" --report "$tmp/report.json" >"$tmp/out" 2>&1 ||
  { cat "$tmp/out" >&2; fail "the installed game did not run"; }
/usr/bin/python3 - "$tmp/report.json" "$(crumbala --version)" <<'PY' || fail "the installed run did not reach the lobby with the version it prints"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["scene"] == "Lobby", report["scene"]
assert sys.argv[2] == "crumbala " + report["version"], (sys.argv[2], report["version"])
PY
# The boards service reads the stage table under the prefix: with no Redis to reach it stops at
# Redis (status 1), not at a missing table (status 2).
status=0
timeout 10 crumbala-boards --listen 127.0.0.1:0 --redis 127.0.0.1:1 >"$tmp/boards" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "cannot reach Redis" "$tmp/boards" ||
  { cat "$tmp/boards" >&2; fail "the installed crumbala-boards ended with $status, not at Redis"; }

# The stage tool, when the build has one, checks the installed stages under the prefix.
if [ -x "$tmp/prefix/bin/crumbala-stages" ]; then
  # The table and strips as installed; the balls-still runs are the source tree's stages_validate test.
  crumbala-stages validate --no-still >"$tmp/stages" 2>&1 || { cat "$tmp/stages" >&2; fail "the installed crumbala-stages validate failed"; }
fi

# Every manual page renders without a warning.
for page in "$tmp"/prefix/share/man/man*/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$(basename "$page") renders no NAME"
done
echo "installed_game: the installed game reached the lobby with its resources under the prefix"
