#!/usr/bin/env bash
# A clerk's day in the real window, by the keyboard alone (xdotool keys, never the mouse): a
# request of five persons typed (folio persons, whose folio ticks "Comparece" by itself, and one
# with a relation word), saved under the number and the file name proposed, found again with
# "Buscar persona", reopened, one name corrected with "Modificar", saved again under its own number
# and name (the file dialog's replace question answered), and printed to a PDF file from the
# preview. No message box may appear on the way: the scenario needs none. Checks the files at
# each step, the title and the status line (read over the accessibility bus), the workbook's
# cells, the settings' next number and the printed text.
# Usage: real_window_day_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_own_session_bus
rw_require pdfinfo pdftotext
tree="/usr/bin/python3 $source_dir/tests/desktop/accessible_tree.py"
rw_begin
xs_start_accessibility
ini="$XS_TMP/bin/FileInitostrevia.ini"
year="$(date +%Y)"
organisation="REGISTRO CIVIL MUNICIPAL"
name="Paquete 1 - $organisation.xls"
saved="$XS_TMP/documents/Solicitudes/$year/$name"
printed="${saved%.xls}.pdf" # the name the print dialog proposes, beside the workbook

rw_start_program

# Every window the program shows is noted while the day goes on (id and title, once each), so
# that a message box ("Ostrevia Quendar" alone in its title) cannot pass unseen: it waits for an
# answer, longer than the watch's pause.
seen="$XS_TMP/windows-seen.txt"
: >"$seen"
xs_watch_windows "$pid" "$seen" &
xs_track $!
no_message_box() {
  local boxes
  boxes="$(grep -E '^[0-9]+ Ostrevia Quendar$' "$seen" || true)"
  [ -z "$boxes" ] || xs_fail "a message box the clerk did not need appeared $1 (windows seen: $(cut -d' ' -f2- "$seen" | tr '\n' '|'))"
}
title_is() {
  local want="$1" n got=""
  for ((n = 0; n < 50; n++)); do
    got="$(xdotool getwindowname "$win")"
    [ "$got" = "$want" ] && return 0
    sleep 0.2
  done
  xs_fail "title '$got', expected '$want'"
}
# The texts of the main window as a screen reader reads them: the status line, the grid's cells.
texts() {
  $tree texts
}
dump_of() {
  "$xls" dump "$1" >"$XS_TMP/dump.txt" || xs_fail "ostrevia-xls cannot read $1"
  cp "$XS_TMP/dump.txt" "$artifacts/day-$2-dump.txt"
}
expect_line() {
  grep -qxF -- "$1" "$XS_TMP/dump.txt" || xs_fail "the workbook lacks '$1' (dump in $artifacts/day-*-dump.txt)"
}
# Accepts the package number proposed: the dialog comes up, Tab reaches "Aceptar", Space presses
# it (Enter in the number confirms nothing). The workbook's C3 shows the number taken.
accept_package_number() {
  local dialog
  dialog="$(xs_wait_window '^Validar n' "$pid" 20)"
  xs_activate "$dialog"
  xs_key Tab space
  xs_wait_no_window_id "$dialog" 10
}

# --- 1. The request typed. "Organismo" has the keyboard at start; Shift+Tab walks back round to
# the two names, Tab comes forward to "Organismo" again.
xs_key shift+Tab shift+Tab shift+Tab # -> study box, processor, requester
xs_type "Marta Quintana"
xs_key Tab
xs_type "Rolando Fuentes"
xs_key Tab Tab # -> study box, "Organismo"
xs_type "REG"
xs_key Tab Tab Tab # -> "Comparece", relation, folio

# A person from the folio on: identifier type by its first letter, identifier, names, a document
# added with Alt+R, "Agregar" with Alt+G (the keyboard goes back to the folio).
person_from_folio() {
  local folio="$1" type="$2" id="$3" first="$4" last1="$5" last2="$6" doc="$7"
  [ -n "$folio" ] && xs_type "$folio"
  xs_key Tab && xs_type "$type"
  xs_key Tab && xs_type "$id"
  xs_key Tab && xs_type "$first"
  xs_key Tab && xs_type "$last1"
  xs_key Tab && xs_type "$last2"
  xs_key Tab && xs_type "$doc"
  xs_key alt+r
  xs_key alt+g
  sleep 0.3
}
person_from_folio 1001 C 85010112345 Ernesto Villalobos Nunez NAC
person_from_folio 1002 O K1000002 Lidia Quintero Soto MATR
# One who does not attend: from the folio back to the relation list, "Poder" by its first letter,
# then on past the empty folio.
xs_key shift+Tab
xs_type "P"
xs_key Tab
person_from_folio "" O K1000003 Mario Alvarez Pena DEF
person_from_folio 1004 O K1000004 Rosa Benitez Lugo ANT
person_from_folio 1005 O K1000005 Pablo Cardenas Ruiz CERM
sleep 0.5
xs_shot "$win" "$artifacts/day-typed.png"
no_message_box "while typing the request"
title_is "Solicitud nueva* – Ostrevia Quendar"

# --- 2. Ctrl+S: the number proposed (1), the file name proposed in the year's folder of requests.
xs_key ctrl+s
accept_package_number
file_dialog="$(xs_wait_window '^Guardar como$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_shot "$file_dialog" "$artifacts/day-save-dialog.png"
xs_key Return
xs_wait_file "$saved" 30
xs_wait_no_window '^Guardar como$' "$pid" 15
ls "$XS_TMP/documents/Solicitudes/$year" >"$XS_TMP/folder.txt"
[ "$(cat "$XS_TMP/folder.txt")" = "$name" ] ||
  xs_fail "the year's folder holds $(tr '\n' '|' <"$XS_TMP/folder.txt"), not '$name' alone"
title_is "Solicitud nueva – Ostrevia Quendar"
texts >"$XS_TMP/texts.txt"
cp "$XS_TMP/texts.txt" "$artifacts/day-after-save-texts.txt"
grep -qE "^Guardada como .*/Solicitudes/$year/$name, paquete 1, [0-9]{2}:[0-9]{2}$" "$XS_TMP/texts.txt" ||
  xs_fail "the status line does not say where the request was saved (texts in $artifacts/day-after-save-texts.txt)"
for person in Ernesto Lidia Mario Rosa Pablo; do
  grep -qx "$person" "$XS_TMP/texts.txt" && xs_fail "the form still holds $person after the save"
done
dump_of "$saved" first
expect_line $'C3\t1'
for row in 7 8 9 10 11; do
  grep -q "^B$row"$'\t' "$XS_TMP/dump.txt" || xs_fail "the first save lacks person row $row"
done
expect_line $'A9\tPoder'
no_message_box "while saving"

# --- 3. Ctrl+F: part of a surname, Enter opens the only request found.
xs_activate "$win"
xs_key ctrl+f
search="$(xs_wait_window '^Buscar persona$' "$pid" 15)"
xs_activate "$search"
xs_type "uinter"
sleep 1
xs_shot "$search" "$artifacts/day-search.png"
xs_key Return
xs_wait_no_window_id "$search" 15
title_is "Paquete 1 de $year – $name – Ostrevia Quendar"
no_message_box "while opening the request found"

# --- 4. The person found is the row selected: the editors hold her, and the keyboard waits in the
# folio, three steps before the name. Her name corrected, then "Modificar" with Alt+M: the title
# gets its "*".
xs_activate "$win"
[ "$($tree focus)" = "Número de folio" ] || xs_fail "after opening, the keyboard is not in the folio"
texts >"$XS_TMP/texts.txt"
cp "$XS_TMP/texts.txt" "$artifacts/day-opened-texts.txt"
grep -qx "Paquete 1 de $year – .*/Solicitudes/$year/$name" "$XS_TMP/texts.txt" ||
  xs_fail "the status line does not name the request opened (texts in $artifacts/day-opened-texts.txt)"
grep -qx "1 MATRIM:Certificación de matrimonio1" "$XS_TMP/texts.txt" ||
  xs_fail "the documents of the person found are not in the editors (texts in $artifacts/day-opened-texts.txt)"
xs_key Tab Tab Tab # -> identifier type, identifier, name
xs_key ctrl+a
xs_type "Lidiana"
xs_key alt+m
sleep 0.5
xs_shot "$win" "$artifacts/day-corrected.png"
title_is "Paquete 1 de $year – $name* – Ostrevia Quendar"
no_message_box "while correcting the person"

# --- 5. Ctrl+S again: the same number, the file dialog on the request's own file; the dialog's
# question about replacing it answered with Alt+S ("Sí").
xs_key ctrl+s
accept_package_number
file_dialog="$(xs_wait_window '^Guardar como$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_shot "$file_dialog" "$artifacts/day-resave-dialog.png"
before="$(xs_window_count "$pid")"
xs_key Return
for ((n = 0; n < 50; n++)); do
  [ "$(xs_window_count "$pid")" -gt "$before" ] && break
  sleep 0.2
done
sleep 0.5
[ "$(xs_window_count "$pid")" -gt "$before" ] || xs_fail "no question before replacing the request's own file"
question="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Guardar como$' 2>/dev/null | tail -n 1)"
xs_shot "$question" "$artifacts/day-replace-question.png"
xs_key alt+s
xs_wait_no_window '^Guardar como$' "$pid" 30
title_is "Solicitud nueva – Ostrevia Quendar"
ls "$XS_TMP/documents/Solicitudes/$year" >"$XS_TMP/folder.txt"
[ "$(cat "$XS_TMP/folder.txt")" = "$name" ] ||
  xs_fail "after the second save the year's folder holds $(tr '\n' '|' <"$XS_TMP/folder.txt")"
texts >"$XS_TMP/texts.txt"
cp "$XS_TMP/texts.txt" "$artifacts/day-after-resave-texts.txt"
grep -qE "^Guardada como .*/Solicitudes/$year/$name, paquete 1, [0-9]{2}:[0-9]{2}$" "$XS_TMP/texts.txt" ||
  xs_fail "the status line after the second save (texts in $artifacts/day-after-resave-texts.txt)"
dump_of "$saved" second
expect_line $'C3\t1'
expect_line $'C2\tRegistro civil municipal'
expect_line $'A8\t1002'
expect_line $'B8\tLidiana'
expect_line $'C8\tQuintero'
expect_line $'A9\tPoder'
expect_line $'B11\tPablo'
expect_line $'F50\tMarta Quintana'
expect_line $'A51\tRolando Fuentes'
grep -q $'^A12\t' "$XS_TMP/dump.txt" && xs_fail "the second save holds a sixth person"
# The number 1 was kept: the next one is still 2, and the register holds the one request, number 1,
# with the corrected name.
grep -qx 'Orden_paquete=2' <(iconv -f WINDOWS-1252 -t UTF-8 "$ini" | tr -d '\r') ||
  xs_fail "the settings' next number: $(iconv -f WINDOWS-1252 -t UTF-8 "$ini" | grep Orden)"
/usr/bin/python3 - "$XS_TMP/bin/Registro.sqlite" >"$XS_TMP/register.txt" <<'PY' || xs_fail "the register cannot be read"
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
for row in db.execute("SELECT paquete, anio, archivo FROM solicitudes"):
    print("solicitud", *row)
for row in db.execute("SELECT nombre FROM personas ORDER BY solicitud, orden"):
    print("persona", *row)
PY
cp "$XS_TMP/register.txt" "$artifacts/day-register.txt"
if [ "$(grep -c '^solicitud ' "$XS_TMP/register.txt")" -ne 1 ] ||
  ! grep -qx "solicitud 1 $year .*/$name" "$XS_TMP/register.txt"; then
  xs_fail "the register does not hold the one request, number 1 (in $artifacts/day-register.txt)"
fi
[ "$(grep '^persona ' "$XS_TMP/register.txt" | cut -d' ' -f2 | tr '\n' ' ')" = "Ernesto Lidiana Mario Rosa Pablo " ] ||
  xs_fail "the register's persons are not those of the corrected request (in $artifacts/day-register.txt)"
no_message_box "while saving again"

# --- 6. Ctrl+P: the dialog starts on the file just saved (Enter), the preview, Ctrl+P there for
# the print dialog, its last printer "Imprimir a archivo (PDF)" with End, the PDF name it proposes
# accepted with Enter.
xs_activate "$win"
xs_key ctrl+p
print_file="$(xs_wait_window '^Imprimir una solicitud$' "$pid" 15)"
xs_activate "$print_file"
sleep 0.5
xs_shot "$print_file" "$artifacts/day-print-file-dialog.png"
xs_key Return
preview="$(xs_wait_window '^Vista preliminar de la solicitud$' "$pid" 30)"
xs_activate "$preview"
sleep 1
xs_key ctrl+p
print_dialog="$(xs_wait_window '^(Print|Imprimir)$' "$pid" 15)"
xs_activate "$print_dialog"
sleep 0.5
xs_key End
sleep 0.5
xs_shot "$print_dialog" "$artifacts/day-print-dialog.png"
xs_key Return
xs_wait_file "$printed" 30
xs_wait_no_window '^Vista preliminar' "$pid" 15
cp "$printed" "$artifacts/day-printed.pdf"
pdfinfo "$printed" | grep -q '^Pages: *1$' || xs_fail "the printed PDF is not one page"
pdftotext -raw "$printed" "$XS_TMP/printed.txt"
grep -qF "Lidiana" "$XS_TMP/printed.txt" || xs_fail "the printed page lacks the corrected name"
for text in Ernesto Mario Rosa Pablo Quintero "Marta Quintana"; do
  grep -qF -- "$text" "$XS_TMP/printed.txt" || xs_fail "the printed page lacks '$text'"
done

# --- 7. No message box on the whole way; the program closes without a question (nothing is
# unsaved) and ends cleanly.
no_message_box "while printing"
xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
cp "$seen" "$artifacts/day-windows-seen.txt"
no_message_box "on closing"
echo "real window day checks passed"
