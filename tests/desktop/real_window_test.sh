#!/usr/bin/env bash
# Drives the real main window under Xvfb as a clerk would: one person with a document, the two
# names, "Salvar", the package-number dialog and the file dialog; then checks the saved workbook,
# the window's size and the settings file written at close.
# Usage: real_window_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_begin
ini="$XS_TMP/bin/FileInitostrevia.ini"
saved="$XS_TMP/out/solicitud.xls"

rw_start_program

# The client area X reports is the menu bar on top of the 832 x 586 form, and the status line below
# it, of the form's colour.
read -r width height <<<"$(xs_size "$win")"
[ "$width" -eq 832 ] || xs_fail "window width $width, expected 832"
menu=$((height - 586 - XS_STATUS_HEIGHT))
[ "$menu" -ge 12 ] && [ "$menu" -le 48 ] ||
  xs_fail "window height $height: a menu bar of $menu px above a 586 px form is not plausible"
[ "$(xs_menu_centres "$win" | wc -l)" -eq "$XS_MENU_ENTRIES" ] ||
  xs_fail "menu bar does not show its $XS_MENU_ENTRIES entries"
# The form's background fills the area below the menu bar to the window's bottom and right
# edges (its left column holds no control), and the menu bar's last row is not part of it.
# The window is fitted to the screen once the window manager has framed it: on a busy machine
# the first picture may come before that, so it is taken again for up to ten seconds.
for ((n = 0; n < 50; n++)); do
  xs_shot "$win" "$XS_TMP/empty.png"
  form="$(xs_pixel "$XS_TMP/empty.png" 2 "$menu")"
  missing=""
  for corner in "2 $((height - 1))" "$((width - 1)) $((height - 1))" "$((width - 1)) $menu"; do
    # shellcheck disable=SC2086
    [ "$(xs_pixel "$XS_TMP/empty.png" $corner)" = "$form" ] || missing="$corner"
  done
  [ -z "$missing" ] && break
  sleep 0.2
done
[ -z "$missing" ] || xs_fail "the form's background does not reach pixel $missing of the client area"
[ "$(xs_pixel "$XS_TMP/empty.png" 2 $((menu - 1)))" != "$form" ] ||
  xs_fail "no menu bar edge above row $menu: the form does not start below the menu bar"

# Organisation: open the list and pick by typing its first letters.
xs_open_list "$win" "$pid" 200 50
xs_type "REG"
xs_key Return
# "Comparece", then the folio.
xs_form_click "$win" 24 88
xs_form_click "$win" 80 138
xs_type "1234"
# Identifier type (typing the first letter picks "Carné de identidad"), then the identifier.
xs_open_list "$win" "$pid" 230 138
xs_type "C"
xs_key Return
xs_form_click "$win" 390 138
xs_type "85010112345"
# Names (plain ASCII: xdotool types other characters through a passing remap of the keyboard,
# which a loaded machine can lose).
xs_form_click "$win" 80 186
xs_type "Ernesto"
xs_form_click "$win" 230 186
xs_type "Villalobos"
xs_form_click "$win" 390 186
xs_type "Nunez"
# Document type by its first letters, count 3 with the arrow key, "Añadir".
xs_open_list "$win" "$pid" 200 250
xs_type "NAC"
xs_key Return
xs_form_click "$win" 400 251
xs_key Up Up
xs_form_click "$win" 412 300
# Remarks, "Agregar", the two names.
xs_form_click "$win" 200 386
xs_type "Trae el original"
xs_form_click "$win" 605 564
xs_form_click "$win" 650 386
xs_type "Marta Quintana"
xs_form_click "$win" 650 426
xs_type "Rolando Fuentes"
sleep 0.5
xs_shot "$win" "$artifacts/real-window-filled.png"

# "Salvar" (second menu entry), the package-number dialog, the file dialog.
xs_menu_click "$win" 2
dialog="$(xs_wait_window '^Validar n' "$pid" 15)"
xs_shot "$dialog" "$artifacts/real-window-package-dialog.png"
xs_click "$dialog" 285 80
file_dialog="$(xs_wait_window '^Guardar como$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_key ctrl+a
xs_type "$saved"
sleep 0.5
xs_key Return
xs_wait_file "$saved" 30
xs_wait_no_window '^Guardar como$' "$pid" 15
sleep 1
# The form emptied for the next request says so in the title; the year's folder of the folder of
# requests was made for the name proposed.
title="$(xdotool getwindowname "$win")"
[ "$title" = "Solicitud nueva – Ostrevia Quendar" ] || xs_fail "title after Salvar: '$title'"
[ -d "$XS_TMP/documents/Solicitudes/$(date +%Y)" ] || xs_fail "no folder of requests for the year"

"$xls" dump "$saved" >"$XS_TMP/dump.txt" || xs_fail "ostrevia-xls cannot read the saved file"
cp "$XS_TMP/dump.txt" "$artifacts/real-window-dump.txt"
expect_line() {
  grep -qxF -- "$1" "$XS_TMP/dump.txt" || xs_fail "saved workbook lacks '$1' (dump in $artifacts/real-window-dump.txt)"
}
expect_line $'protected: yes'
expect_line $'password: ok'
expect_line $'C2\tRegistro civil municipal'
expect_line $'C3\t1'
expect_line $'A7\t1234'
expect_line $'B7\tErnesto'
expect_line $'C7\tVillalobos'
expect_line $'D7\tNunez'
expect_line $'E7\t85010112345'
expect_line $'F7\t3NACIM'
expect_line $'G7\t3'
expect_line $'A40\t1234- Trae el original'
expect_line $'F50\tMarta Quintana'
expect_line $'A51\tRolando Fuentes'
grep -q $'^A8\t' "$XS_TMP/dump.txt" && xs_fail "a second person row was saved"

# Closing writes the settings: the first package was 1, so the next one is 2.
xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
[ -f "$ini" ] || xs_fail "no settings file beside the program's copy"
iconv -f WINDOWS-1252 -t UTF-8 "$ini" | tr -d '\r' >"$XS_TMP/ini.txt"
cp "$XS_TMP/ini.txt" "$artifacts/real-window-settings.ini"
grep -qx '\[Instalacion\]' "$XS_TMP/ini.txt" || xs_fail "settings file lacks [Instalacion]"
grep -qx 'Orden_paquete=2' "$XS_TMP/ini.txt" || xs_fail "package number not advanced: $(grep Orden "$XS_TMP/ini.txt")"
grep -qx 'Organismo=REGISTRO CIVIL MUNICIPAL' "$XS_TMP/ini.txt" ||
  xs_fail "organisation not remembered: $(grep Organismo "$XS_TMP/ini.txt")"
echo "real window checks passed"
