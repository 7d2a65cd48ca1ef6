#!/usr/bin/env bash
# Builds the .deb from the build folder and checks what a machine would install: its control
# fields, the files in their Debian places, the menu entry and metainfo as shipped, and lintian.
# Usage: deb_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deb_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/out/crumbala_"$version"_*.deb 2>/dev/null) || fail "no crumbala_${version}_*.deb made"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = crumbala ] || fail "the package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "the section is $(field Section)"
depends=$(field Depends)
# From the libraries the programs link, and the font the game draws with.
for need in libsdl2-2.0-0 libbox2d2 libsqlite3-0 libhiredis fonts-wqy-microhei; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done
dpkg-deb --info "$deb" >/dev/null

dpkg-deb --contents "$deb" | awk '{print $6}' >"$tmp/contents"
for file in ./usr/games/crumbala ./usr/bin/crumbala-boards ./usr/share/crumbala/Table/tb_stage.xml \
    ./usr/share/crumbala/Demo/stage1.txt ./usr/share/applications/com.crumbala.game.desktop \
    ./usr/share/metainfo/com.crumbala.game.metainfo.xml ./usr/share/icons/hicolor/16x16/apps/crumbala.png \
    ./usr/share/icons/hicolor/512x512/apps/crumbala.png ./usr/share/man/man6/crumbala.6.gz \
    ./usr/share/man/man1/crumbala-stages.1.gz ./usr/share/man/man1/crumbala-boards.1.gz \
    ./usr/share/doc/crumbala/copyright ./usr/share/doc/crumbala/changelog.gz \
    ./usr/lib/systemd/system/crumbala-boards.service; do
  grep -qxF "$file" "$tmp/contents" || fail "the package has no $file"
done
! grep -q '^\./usr/bin/crumbala$' "$tmp/contents" || fail "the game is in /usr/bin as well as /usr/games"

dpkg-deb -x "$deb" "$tmp/root"
file "$tmp/root/usr/games/crumbala" | grep -q ", stripped" || fail "the game is not stripped"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/root/usr/share/applications/com.crumbala.game.desktop" || fail "the menu entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/com.crumbala.game.metainfo.xml" >"$tmp/as" 2>&1 ||
    { cat "$tmp/as" >&2; fail "the metainfo is not valid"; }
  grep -q "version=\"$version\"" "$tmp/root/usr/share/metainfo/com.crumbala.game.metainfo.xml" || fail "the metainfo names another release"
fi
# The unit runs the program the package installs.
grep -q '^ExecStart=/usr/bin/crumbala-boards ' "$tmp/root/usr/lib/systemd/system/crumbala-boards.service" ||
  fail "the unit does not start /usr/bin/crumbala-boards"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$tmp/lintian" 2>&1 ||
    { cat "$tmp/lintian" >&2; fail "lintian found an error"; }
  grep '^[EW]:' "$tmp/lintian" || true
fi
echo "deb_package: $(basename "$deb") holds the game, its tools and its desktop files"
