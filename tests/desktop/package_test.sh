#!/usr/bin/env bash
# Builds the Debian package of the build tree with CPack in a temporary folder and checks its
# control fields (name, section, maintainer, shared-library dependencies, both descriptions) and
# its contents (programs, desktop entry naming /usr, icon, catalogs, manual, the register's server
# schema, nothing else).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source_dir="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh test)" >&2; exit 1; }
done

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
shopt -s nullglob
debs=("$tmp"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one .deb, found ${#debs[@]}" >&2; exit 1; }
deb="${debs[0]}"

field() {
  dpkg-deb -f "$deb" "$1"
}

[ "$(field Package)" = ostrevia-quendar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$(sed -n 's/^project(OstreviaQuendar VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] ||
  fail "Version: $(field Version)"
[ "$(field Section)" = office ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
field Maintainer | grep -q '@example.org>$' || fail "Maintainer: $(field Maintainer)"
depends="$(field Depends)"
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6keychain1; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library (shlibdeps): $depends"
done
# Qt loads its database drivers as plug-ins, which shlibdeps does not see.
for driver in libqt6sql6-sqlite libqt6sql6-psql; do
  grep -q "$driver" <<<"$depends" || fail "Depends lacks $driver (the register's database drivers): $depends"
done
# The program writes and reads its compound files itself: libgsf is for the tests only.
! grep -q libgsf <<<"$depends" || fail "Depends names libgsf, which the program must not link: $depends"
description="$(field Description)"
grep -q 'legalización' <<<"$description" || fail "Description lacks the Spanish text"
grep -q 'legalisation' <<<"$description" || fail "Description lacks the English text"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/contents"
for wanted in /usr/bin/ostrevia-quendar /usr/bin/ostrevia-xls \
  /usr/share/applications/ostrevia-quendar.desktop \
  /usr/share/icons/hicolor/scalable/apps/ostrevia-quendar.svg \
  /usr/share/ostrevia-quendar/catalogs/TiposDocs.txt /usr/share/ostrevia-quendar/catalogs/TiposOrgs.txt \
  /usr/share/ostrevia-quendar/manual/index.html /usr/share/ostrevia-quendar/manual/manual.css \
  /usr/share/ostrevia-quendar/postgresql/004-registro.sql; do
  grep -qx "$wanted" "$tmp/contents" || fail "package lacks $wanted"
done
# Nothing outside /usr, nothing from the build or staging folders, no test programs.
grep -v -e '^/$' -e '^/usr/' -e '^/usr$' "$tmp/contents" >"$tmp/stray" || true
[ ! -s "$tmp/stray" ] || fail "files outside /usr: $(tr '\n' ' ' <"$tmp/stray")"
grep -e "$build" -e '_CPack_Packages' -e '_test$' "$tmp/contents" >"$tmp/stray" || true
[ ! -s "$tmp/stray" ] || fail "build or test files packaged: $(tr '\n' ' ' <"$tmp/stray")"

dpkg-deb -x "$deb" "$tmp/root"
desktop="$tmp/root/usr/share/applications/ostrevia-quendar.desktop"
grep -qx 'Exec=/usr/bin/ostrevia-quendar' "$desktop" || fail "desktop entry: $(grep ^Exec= "$desktop")"
grep -qx 'Path=/usr/share/ostrevia-quendar/catalogs' "$desktop" || fail "desktop entry: $(grep ^Path= "$desktop")"
grep -qx 'Icon=ostrevia-quendar' "$desktop" || fail "desktop entry: $(grep ^Icon= "$desktop")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the packaged entry"
fi
if command -v file >/dev/null; then
  file -L "$tmp/root/usr/bin/ostrevia-quendar" | grep -q ', stripped' || fail "the packaged program is not stripped"
fi
cmp -s "$source_dir/docs/manual/index.html" "$tmp/root/usr/share/ostrevia-quendar/manual/index.html" ||
  fail "the packaged manual differs from docs/manual"

[ "$failures" -eq 0 ] || exit 1
echo "package checks passed: $(basename "$deb")"
