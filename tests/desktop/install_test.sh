#!/usr/bin/env bash
# Installs the build tree with cmake --install into temporary places and checks what lands
# where: the two programs, the manual "Ayuda" opens, the catalogs the menu entry starts in, the
# desktop entry (pointing at the installed paths, never at DESTDIR) and the icon.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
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

# Value of KEY in the [Desktop Entry] group of FILE.
desktop_value() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

# The manual is copied beside the built program, where "Ayuda" looks first.
cmp -s "$source_dir/docs/manual/index.html" "$build/src/app/manual/index.html" ||
  fail "the build tree's manual/index.html beside the program differs from docs/manual"

# check_install ROOT PREFIX: ROOT is where the files are (DESTDIR + PREFIX), PREFIX what the
# installed files must name.
check_install() {
  local root="$1" prefix="$2" desktop exec path
  for program in ostrevia-quendar ostrevia-xls; do
    [ -x "$root/bin/$program" ] || fail "$prefix: bin/$program missing or not executable"
  done
  for catalog in TiposDocs.txt TiposOrgs.txt; do
    cmp -s "$source_dir/data/$catalog" "$root/share/ostrevia-quendar/catalogs/$catalog" ||
      fail "$prefix: catalog $catalog missing or changed"
  done
  # Every page and picture of the manual, and nothing the page links to is missing.
  (cd "$source_dir/docs/manual" && find . -type f) | while read -r f; do
    cmp -s "$source_dir/docs/manual/$f" "$root/share/ostrevia-quendar/manual/$f" ||
      echo "$f" >>"$tmp/missing-manual"
  done
  [ ! -s "$tmp/missing-manual" ] || fail "$prefix: manual files missing: $(cat "$tmp/missing-manual")"
  rm -f "$tmp/missing-manual"
  grep -o '\(src\|href\)="[^"#:]*"' "$root/share/ostrevia-quendar/manual/index.html" |
    sed 's/^[a-z]*="//; s/"$//' | while read -r link; do
    [ -e "$root/share/ostrevia-quendar/manual/$link" ] || echo "$link" >>"$tmp/broken"
  done
  [ ! -s "$tmp/broken" ] || fail "$prefix: manual links to missing files: $(cat "$tmp/broken")"
  rm -f "$tmp/broken"
  # The help lookup of an installed program: <exe dir>/../share/ostrevia-quendar/manual.
  [ -f "$root/bin/../share/ostrevia-quendar/manual/index.html" ] || fail "$prefix: manual not found from bin/"
  [ -f "$root/share/icons/hicolor/scalable/apps/ostrevia-quendar.svg" ] || fail "$prefix: scalable icon missing"
  desktop="$root/share/applications/ostrevia-quendar.desktop"
  if [ ! -f "$desktop" ]; then
    fail "$prefix: desktop entry missing"
    return
  fi
  exec="$(desktop_value "$desktop" Exec)"
  path="$(desktop_value "$desktop" Path)"
  [ "$exec" = "$prefix/bin/ostrevia-quendar" ] || fail "$prefix: Exec=$exec"
  [ "$path" = "$prefix/share/ostrevia-quendar/catalogs" ] || fail "$prefix: Path=$path"
  [ "$(desktop_value "$desktop" Icon)" = "ostrevia-quendar" ] || fail "$prefix: Icon is not ostrevia-quendar"
  [ "$(desktop_value "$desktop" Name)" = "Ostrevia Quendar" ] || fail "$prefix: Name is not Ostrevia Quendar"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "$prefix: desktop-file-validate rejects the entry"
  fi
}

# Staged install (as a package build does it): files under DESTDIR, paths naming the prefix.
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/oq >"$tmp/install-staged.log" ||
  { cat "$tmp/install-staged.log"; fail "cmake --install with DESTDIR failed"; }
check_install "$tmp/stage/opt/oq" /opt/oq
grep -rq "$tmp" "$tmp/stage/opt/oq/share/applications" && fail "the staged desktop entry names the DESTDIR"

# Direct install into a prefix.
cmake --install "$build" --prefix "$tmp/direct" >"$tmp/install-direct.log" ||
  { cat "$tmp/install-direct.log"; fail "cmake --install into a prefix failed"; }
check_install "$tmp/direct" "$tmp/direct"

# The installed companion writes a workbook that the installed companion reads back protected.
if [ -x "$tmp/direct/bin/ostrevia-xls" ]; then
  "$tmp/direct/bin/ostrevia-xls" sample "$tmp/sample.xls" --persons 2 &&
    "$tmp/direct/bin/ostrevia-xls" dump "$tmp/sample.xls" >"$tmp/dump.txt" ||
    fail "the installed ostrevia-xls does not run"
  grep -qx 'protected: yes' "$tmp/dump.txt" || fail "installed ostrevia-xls: sample not protected"
  grep -qx 'password: ok' "$tmp/dump.txt" || fail "installed ostrevia-xls: password does not lift the protection"
  # "pdf" runs the installed helper from the program's libexec folder.
  "$tmp/direct/bin/ostrevia-xls" pdf "$tmp/sample.xls" "$tmp/sample.pdf" ||
    fail "the installed ostrevia-xls cannot draw the PDF page"
  head -c 5 "$tmp/sample.pdf" 2>/dev/null | grep -q '%PDF-' || fail "installed ostrevia-xls pdf: no PDF written"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install checks passed"
