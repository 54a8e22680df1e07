#!/usr/bin/env bash
# Drives the real save dialog under Xvfb with names that hold dots: "paquete 15.03.2026" is saved
# as "paquete 15.03.2026.xls", and "y." over an existing "y..xls" brings the question about
# replacing that file before it is written.
# Usage: dotted_name_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_begin
: >"$XS_TMP/out/y..xls"

rw_start_program

# An empty request with its organisation and two names, then "Salvar", the package-number dialog
# accepted and NAME typed in the file dialog followed by Enter.
save_as() {
  xs_activate "$win"
  xs_open_list "$win" "$pid" 200 50
  xs_type "REG"
  xs_key Return
  xs_form_click "$win" 650 386
  xs_type "Marta Quintana"
  xs_form_click "$win" 650 426
  xs_type "Rolando Fuentes"
  xs_menu_click "$win" 2
  local dialog file_dialog
  dialog="$(xs_wait_window '^Validar n' "$pid" 15)"
  xs_click "$dialog" 285 80
  file_dialog="$(xs_wait_window '^Guardar como$' "$pid" 15)"
  xs_activate "$file_dialog"
  sleep 0.5
  xs_key ctrl+a
  xs_type "$1"
  sleep 0.5
  xs_key Return
}

save_as "$XS_TMP/out/paquete 15.03.2026"
xs_wait_file "$XS_TMP/out/paquete 15.03.2026.xls" 30
xs_wait_no_window '^Guardar como$' "$pid" 15
[ -e "$XS_TMP/out/paquete 15.03.2026" ] && xs_fail "a file without extension was written"
"$xls" dump "$XS_TMP/out/paquete 15.03.2026.xls" | grep -qxF $'F50\tMarta Quintana' ||
  xs_fail "the dotted name's workbook does not hold the request"

# "y." names the existing "y..xls": the dialog asks before anything is written; Yes replaces it.
before="$(xs_window_count "$pid")"
save_as "$XS_TMP/out/y."
for ((n = 0; n < 50; n++)); do
  [ "$(xs_window_count "$pid")" -gt "$before" ] && break
  sleep 0.2
done
sleep 0.5
# The question carries the dialog's title; it is the newest of the two windows.
question="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Guardar como$' 2>/dev/null | tail -n 1)"
[ -n "$question" ] && xs_shot "$question" "$artifacts/dotted-name-question.png"
[ "$(xs_window_count "$pid")" -gt "$before" ] || xs_fail "no question before replacing y..xls"
[ -s "$XS_TMP/out/y..xls" ] && xs_fail "y..xls was replaced before the question was answered"
xs_key alt+s
xs_wait_file "$XS_TMP/out/y..xls" 30
xs_wait_no_window '^Guardar como$' "$pid" 15
[ -e "$XS_TMP/out/y." ] && xs_fail "a file named y. was written"

xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
echo "dotted name checks passed"
