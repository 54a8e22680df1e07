#!/usr/bin/env bash
# The installed program run by an ordinary user, whose program folder is read-only: the settings
# file goes to the user's configuration folder, and "Ayuda" (no Ayuda.chm installed) opens the
# installed manual through the desktop's opener, replaced here by a script that records it.
# Runs the program as "nobody" when started as root; exits 77 (skipped) when no unprivileged
# user can be used.
# Usage: installed_user_test.sh BUILD_DIR SOURCE_DIR ARTIFACT_DIR
set -euo pipefail
build="$1"
source_dir="$2"
artifacts="$3"
XS_ARTIFACTS="$artifacts"
# shellcheck source=../../scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
    echo "SKIP: running as root without a 'nobody' user or setpriv" >&2
    exit 77
  fi
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  "${as_user[@]}" true 2>/dev/null || { echo "SKIP: cannot switch to nobody" >&2; exit 77; }
fi

xs_start
mkdir -p "$artifacts"
chmod 755 "$XS_TMP"
prefix="$XS_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >"$XS_TMP/install.log" ||
  { cat "$XS_TMP/install.log" >&2; xs_fail "cmake --install failed"; }
[ ! -e "$prefix/bin/Ayuda.chm" ] || xs_fail "an Ayuda.chm was installed; the manual fallback cannot be tested"
chmod -R a+rX "$prefix"
# The program folder is read-only for the user (for root-run tests it belongs to root anyway).
chmod 555 "$prefix/bin"

home="$XS_TMP/home"
mkdir -p "$home/.config" "$home/runtime" "$XS_TMP/fakebin"
chmod 700 "$home/runtime"
record="$home/opened.txt"
cat >"$XS_TMP/fakebin/xdg-open" <<FAKE
#!/bin/sh
printf '%s\n' "\$@" >>"$record"
FAKE
chmod 755 "$XS_TMP/fakebin/xdg-open"
[ ${#as_user[@]} -eq 0 ] || chown -R nobody "$home"

workdir="$prefix/share/ostrevia-quendar/catalogs"
(cd "$workdir" && exec "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_RUNTIME_DIR="$home/runtime" PATH="$XS_TMP/fakebin:$PATH" DISPLAY="$DISPLAY" \
  "$prefix/bin/ostrevia-quendar") >"$XS_TMP/program.log" 2>&1 &
pid=$!
xs_track "$pid"
# setpriv and env exec the program, so the window belongs to the same process id.
win="$(xs_wait_window "$XS_MAIN_TITLE" "$pid")"
xs_activate "$win"
sleep 0.5

# "Documentación" (fourth menu entry), then its first item, "Ayuda".
xs_menu_click "$win" 4
sleep 0.5
xs_key Down Return
xs_wait_file "$record" 20
opened="$(head -n 1 "$record")"
cp "$record" "$artifacts/installed-user-opened.txt"
case "$opened" in
  file://"$prefix"/*manual/index.html | "$prefix"/*manual/index.html) ;;
  *) xs_fail "Ayuda opened '$opened', not the installed manual" ;;
esac
manual="${opened#file://}"
[ -f "$manual" ] || xs_fail "Ayuda opened a manual that does not exist: $manual"

xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
cp "$XS_TMP/program.log" "$artifacts/installed-user-program.log"
settings="$home/.config/ostrevia-quendar/FileInitostrevia.ini"
[ ! -e "$prefix/bin/FileInitostrevia.ini" ] || xs_fail "settings written beside a read-only program"
[ -f "$settings" ] || xs_fail "no settings file in the user's configuration folder ($(find "$home" -type f | tr '\n' ' '))"
tr -d '\r' <"$settings" >"$XS_TMP/settings.txt"
grep -qx '\[Instalacion\]' "$XS_TMP/settings.txt" || xs_fail "settings file lacks [Instalacion]"
grep -qx 'Orden_paquete=0' "$XS_TMP/settings.txt" || xs_fail "first-start settings not as created: $(cat "$settings")"
echo "installed-user checks passed"
