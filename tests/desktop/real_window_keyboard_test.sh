#!/usr/bin/env bash
# Drives the real main window under Xvfb with the keyboard alone, as a clerk without a mouse
# would: two persons typed by walking the Tab chain from "Organismo" round to "Organismo" again
# (through "Añadir", the document list, the grid holding a person, the remarks, "Agregar",
# "Modificar", the two names and "Para documentos de estudio"), the buttons pressed with the
# space bar, Enter and their Alt letters. Each field's text landing in its own cell of the saved
# workbook shows that Tab reached it, and that crossing the grid loaded nothing over the person
# being typed. Supr deletes a person on the grid and Ctrl+Z brings it back. Then the close question: "Cancelar" keeps the window, "Sí" saves and closes, the
# package number confirmed from the keyboard (Enter there closes nothing).
# Usage: real_window_keyboard_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_begin
ini="$XS_TMP/bin/FileInitostrevia.ini"
saved="$XS_TMP/out/teclado.xls"

rw_start_program

tab() { xs_key "${@:-Tab}"; }
# Number of windows titled with the program's name: the main window ("… – Ostrevia Quendar"), and
# a message box on it.
named_windows() {
  xdotool search --all --onlyvisible --pid "$pid" --name '(^| – )Ostrevia Quendar$' 2>/dev/null | wc -l
}
wait_named_windows() {
  local want="$1" n
  for ((n = 0; n < 75; n++)); do
    [ "$(named_windows)" -eq "$want" ] && return 0
    sleep 0.2
  done
  xs_fail "expected $want windows named 'Ostrevia Quendar', found $(named_windows)"
}

# Person 1 attends: "Comparece" ticked, so Tab passes over the relation list.
# ComboBox3 has the focus at start.
tab                      # -> "Comparece"
xs_key space
tab                      # -> folio (the relation list is disabled)
xs_type "1234"
tab                      # -> identifier type
xs_type "C"              # "Carné de identidad"
tab                      # -> identifier
xs_type "85010112345"
tab && xs_type "Ernes"   # -> name
# A look into "Documentación" from the keyboard: Alt, Right to it, Down opens it, Esc closes
# it, and the typing goes on in the name.
xs_key alt
xs_key Right Right Right Down
xs_key Escape
xs_type "to"
tab && xs_type "Villalobos"
tab && xs_type "Nunez"
tab                      # -> document type
xs_type "NAC"
tab                      # -> count
xs_key Up Up
tab                      # -> "Añadir"
xs_key space
tab                      # -> document list
tab                      # -> grid (no person yet)
tab                      # -> remarks
xs_type "Trae el original"
tab                      # -> "Agregar"
xs_key Return            # the focus goes to the folio, ready for the next person
# Back from the folio to the requester: relation, "Comparece", "Organismo", study box, processor.
for ((n = 0; n < 6; n++)); do tab shift+Tab; done
xs_type "Marta Quintana"
tab && xs_type "Rolando Fuentes" # -> processor
# Alt, Ctrl or Meta with a letter that nothing takes types nothing into the name.
xs_key alt+x alt+q ctrl+e super+x alt+shift+w
tab                      # -> "Para documentos de estudio"
tab                      # -> "Organismo" again
xs_type "REG"

# Person 2 does not attend: the relation list is visited; the grid now holds person 1.
tab                      # -> "Comparece" (left unticked)
tab                      # -> relation
xs_type "P"              # "Poder"
tab                      # -> folio (left empty)
tab && xs_type "O"       # -> identifier type: "Otro pasaporte"
tab && xs_type "K7788990"
tab && xs_type "Lidia"
tab && xs_type "Soto"
tab && xs_type "Vera"
tab && xs_type "MATR"    # -> document type
xs_key alt+r             # "Añadir"; the focus stays on the document type
tab                      # -> count
tab                      # -> "Añadir"
tab                      # -> document list
tab                      # -> grid: passing through loads nobody
tab                      # -> remarks (left empty for now)
tab                      # -> "Agregar"
tab                      # -> "Modificar"
tab                      # -> requester
tab                      # -> processor
tab                      # -> study box
tab                      # -> "Organismo"
tab                      # -> "Comparece"
tab                      # -> relation, still "Poder"
# And back: Shift+Tab walks the chain the other way, to the remarks.
tab shift+Tab            # -> "Comparece"
tab shift+Tab            # -> "Organismo"
tab shift+Tab            # -> "Para documentos de estudio"
tab shift+Tab            # -> processor
tab shift+Tab            # -> requester
tab shift+Tab            # -> "Modificar"
tab shift+Tab            # -> "Agregar"
tab shift+Tab            # -> remarks
xs_type "Sin copia"
tab shift+Tab            # -> grid
tab shift+Tab            # -> document list
xs_key alt+g             # "Agregar"
sleep 0.5
xs_shot "$win" "$artifacts/keyboard-filled.png"

# "Abrir" with Ctrl+O asks about the request typed; Esc is "Cancelar": no file dialog, and the
# request stays on screen (the saved workbook below holds both persons).
xs_key ctrl+o
wait_named_windows 2
xs_key Escape
wait_named_windows 1
sleep 0.5
if xdotool search --all --onlyvisible --pid "$pid" --name '^Abrir$' >/dev/null 2>&1; then
  xs_fail "Esc at the question went on to the file dialog"
fi
xs_activate "$win"

# The grid's menu from the keyboard opens at the current row, not under the mouse pointer; Esc
# closes it and nothing is deleted. "Agregar" left the focus on the folio: ten steps to the grid.
for ((n = 0; n < 10; n++)); do tab; done   # -> grid
xs_key Down              # the first person current
read -r wx wy <<<"$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')"
grid_top=$((wy + $(xs_menu_height "$win") + 448))
for menu_key in Menu shift+F10; do
  before="$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | sort)"
  xs_key "$menu_key"
  popup=""
  for ((n = 0; n < 25; n++)); do
    popup="$(comm -13 <(echo "$before") <(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | sort) | head -n 1)"
    [ -n "$popup" ] && break
    sleep 0.2
  done
  [ -n "$popup" ] || xs_fail "$menu_key opened no menu on the grid"
  popup_y="$(xwininfo -id "$popup" | awk '/Absolute upper-left Y/ {print $4}')"
  ((popup_y >= grid_top && popup_y <= grid_top + 89)) ||
    xs_fail "$menu_key opened the menu at y $popup_y, not at the grid's current row (grid from y $grid_top)"
  xs_key Escape
  xs_wait_no_window_id "$popup"
done

# Supr on the grid deletes the current person; Ctrl+Z brings it back and says so in a message box
# (Enter closes it). The saved workbook below still holds both persons, in their order.
xs_key Delete
sleep 0.5
xs_key ctrl+z
wait_named_windows 2
xs_key Return
wait_named_windows 1
xs_activate "$win"

# Closing with two persons asks first; "Cancelar" (Escape) keeps the window and the request.
xs_key alt+F4
wait_named_windows 2
xs_shot "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Ostrevia Quendar$' | tail -n 1)" \
  "$artifacts/keyboard-close-question.png" || true
xs_key Escape
wait_named_windows 1
kill -0 "$pid" 2>/dev/null || xs_fail "the program ended on Cancelar"

# Closing again, "Sí": the package-number dialog, the file dialog, and the window closes.
xs_activate "$win"
xs_key alt+F4
wait_named_windows 2
xs_key Return            # "Sí" is the default answer
dialog="$(xs_wait_window '^Validar n' "$pid" 15)"
xs_activate "$dialog"
xs_key Return Escape     # close nothing: a stray Enter confirms no number
sleep 0.5
xdotool search --all --onlyvisible --pid "$pid" --name '^Validar n' >/dev/null ||
  xs_fail "Enter or Escape closed the package-number dialog"
xs_key Tab space         # -> "Aceptar", pressed
file_dialog="$(xs_wait_window '^Guardar como$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_shot "$file_dialog" "$artifacts/keyboard-save-dialog.png"
xs_key ctrl+a
xs_type "$saved"
sleep 0.5
xs_key Return
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
[ -s "$saved" ] || xs_fail "closing with Sí saved nothing"

"$xls" dump "$saved" >"$XS_TMP/dump.txt" || xs_fail "ostrevia-xls cannot read the saved file"
cp "$XS_TMP/dump.txt" "$artifacts/keyboard-dump.txt"
expect_line() {
  grep -qxF -- "$1" "$XS_TMP/dump.txt" || xs_fail "saved workbook lacks '$1' (dump in $artifacts/keyboard-dump.txt)"
}
expect_line $'C2\tRegistro civil municipal'
expect_line $'A7\t1234'
expect_line $'B7\tErnesto'
expect_line $'C7\tVillalobos'
expect_line $'D7\tNunez'
expect_line $'E7\t85010112345'
expect_line $'F7\t3NACIM'
expect_line $'A8\tPoder'
expect_line $'B8\tLidia'
expect_line $'C8\tSoto'
expect_line $'D8\tVera'
expect_line $'E8\tK7788990'
expect_line $'F8\t1MATRIM'
expect_line $'A40\t1234- Trae el original'
expect_line $'A41\tPoder- Sin copia'
expect_line $'F50\tMarta Quintana'
expect_line $'A51\tRolando Fuentes'
grep -qx 'Orden_paquete=2' <(iconv -f WINDOWS-1252 -t UTF-8 "$ini" | tr -d '\r') ||
  xs_fail "the settings were not written when the window closed"
echo "real window keyboard checks passed"
