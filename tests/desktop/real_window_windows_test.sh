#!/usr/bin/env bash
# Drives the real program under Xvfb and openbox with the keyboard alone, where one window waits
# for another: "Imprimir" (Ctrl+P) with a saved request, its print preview reached by Tab and
# Enter and by Ctrl+P, the print dialog printing to a PDF file; then "Importar personas…" with a
# list, "Guardar las restantes…" with its save dialog and its message, after which the import
# window has the keyboard again and Alt+A presses its "Agregar".
# Usage: real_window_windows_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_require pdfinfo pdftotext
rw_begin
request="$XS_TMP/out/solicitud.xls"
printed="$XS_TMP/out/solicitud.pdf" # the name the print dialog proposes, beside the workbook
list="$XS_TMP/out/personas.csv"
remaining="$XS_TMP/out/personas-restantes.csv" # the name "Guardar las restantes…" proposes
draft="$XS_TMP/bin/FileInitostrevia.borrador"
"$xls" sample "$request" --persons 3 || xs_fail "ostrevia-xls sample failed"
# One correct person and one whose identity card is wrong.
printf 'Folio;Nombre;Primer apellido;Segundo apellido;CI;Documentos\r\n%s\r\n%s\r\n' \
  '1;Leonor;Casals;Vidal;85010112345;NACIM' '2;Luis;Soto;Vera;12345;NACIM' >"$list"

rw_start_program

# The window that has the keyboard, as the window manager gave it.
active_window() {
  xdotool getactivewindow 2>/dev/null || true
}
# Waits until the window WID has the keyboard.
expect_active() {
  local wid="$1" what="$2" n
  for ((n = 0; n < 50; n++)); do
    [ "$(active_window)" = "$wid" ] && return 0
    sleep 0.2
  done
  xs_fail "$what does not have the keyboard (the active window is $(xdotool getactivewindow getwindowname 2>/dev/null))"
}

# A window titled with the program's name other than the main window: a message box, waited for.
other_named_window() {
  local n found
  for ((n = 0; n < 50; n++)); do
    found="$( (xdotool search --all --onlyvisible --pid "$pid" --name '^Ostrevia Quendar$' 2>/dev/null || true) |
      grep -v "^$win\$" | head -n 1)" || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
}

# --- Printing: Ctrl+P in the main window, the request typed in the open dialog.
xs_key ctrl+p
file_dialog="$(xs_wait_window '^Imprimir una solicitud$' "$pid" 15)"
expect_active "$file_dialog" "the open dialog"
xs_key ctrl+a
xs_type "$request"
xs_key Return
preview="$(xs_wait_window '^Vista preliminar de la solicitud$' "$pid" 30)"
expect_active "$preview" "the print preview"
sleep 1
# The keyboard starts on the page shown; Tab goes to the zoom, the page number, then "Imprimir",
# which Enter presses: the print dialog opens.
xs_key Tab Tab Tab
xs_key Return
print_dialog="$(xs_wait_window '^(Print|Imprimir)$' "$pid" 15)"
xs_shot "$print_dialog" "$artifacts/real-window-windows-print-dialog.png"
# Esc closes the print dialog only; the preview has the keyboard again, and Ctrl+P opens it anew.
xs_key Escape
xs_wait_no_window_id "$print_dialog" 10
expect_active "$preview" "the print preview after the print dialog"
xs_key ctrl+p
print_dialog="$(xs_wait_window '^(Print|Imprimir)$' "$pid" 15)"
expect_active "$print_dialog" "the print dialog"
sleep 0.5
# "Nombre", the list of printers, has the keyboard: End chooses its last entry, "Imprimir a archivo
# (PDF)", whose file name the dialog proposes; Enter prints.
xs_key End
sleep 0.5
xs_shot "$print_dialog" "$artifacts/real-window-windows-print-to-file.png"
xs_key Return
xs_wait_file "$printed" 30
xs_wait_no_window '^Vista preliminar' "$pid" 15
pdfinfo "$printed" >"$XS_TMP/pdfinfo.txt" || xs_fail "the printed file is not a PDF"
grep -q '^Pages: *1$' "$XS_TMP/pdfinfo.txt" || xs_fail "printed PDF: $(grep Pages "$XS_TMP/pdfinfo.txt")"
grep -q '^Creator: *Ostrevia Quendar' "$XS_TMP/pdfinfo.txt" || xs_fail "the PDF was not written by the program"
pdftotext -raw "$printed" "$XS_TMP/printed.txt"
grep -qF "Nombre y Firma del Tramitador" "$XS_TMP/printed.txt" || xs_fail "the printed page lacks the form"
expect_active "$win" "the main window after printing"

# --- Importing: Alt+P, the list typed in its open dialog.
xs_key alt+p
list_dialog="$(xs_wait_window '^Importar personas$' "$pid" 15)"
expect_active "$list_dialog" "the dialog asking for the list"
xs_key ctrl+a
xs_type "$list"
xs_key Return
import_window="$(xs_wait_window '^Importar personas - personas.csv$' "$pid" 30)"
expect_active "$import_window" "\"Importar personas\""
sleep 0.5
# "Guardar las restantes…" (Alt+G), the name it proposes accepted with Enter, then its message.
xs_key alt+g
save_dialog="$(xs_wait_window '^(Save As|Guardar como)$' "$pid" 15)"
expect_active "$save_dialog" "the save dialog of \"Guardar las restantes\""
xs_key Return
xs_wait_file "$remaining" 15
grep -q 'Soto' "$remaining" || xs_fail "the rows left out lack the refused person: $(cat "$remaining")"
sleep 0.5
message="$(other_named_window)"
[ -n "$message" ] || xs_fail "no message after \"Guardar las restantes\""
expect_active "$message" "the message after \"Guardar las restantes\""
xs_key Return
xs_wait_no_window_id "$message" 10
# The import window, not the main window, has the keyboard and is in front.
expect_active "$import_window" "\"Importar personas\" after its message"
import -window root "$artifacts/real-window-windows-import-after-save.png"
# Alt+A presses "Agregar": its message says what was added, then the window closes and the main
# window has the keyboard; the person is in the request (its draft holds her).
xs_key alt+a
added="$(other_named_window)"
[ -n "$added" ] || xs_fail "no message after \"Agregar\""
expect_active "$added" "the message after \"Agregar\""
xs_key Return
xs_wait_no_window_id "$added" 10
xs_wait_no_window_id "$import_window" 15
expect_active "$win" "the main window after \"Agregar\""
xs_wait_file "$draft" 15
grep -q 'Leonor' "$draft" || xs_fail "the request's draft lacks the person added: $(head -c 600 "$draft")"
grep -q 'Luis' "$draft" && xs_fail "the refused person was added"

# The program closes without saving ("No" to the question about the unsaved request).
xs_key alt+F4
question="$(other_named_window)"
[ -n "$question" ] || xs_fail "no question on closing with an unsaved request"
expect_active "$question" "the question on closing"
xs_key n
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
echo "real window windows checks passed"
