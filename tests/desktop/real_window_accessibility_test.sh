#!/usr/bin/env bash
# Every window of the program as a screen reader reads it over the accessibility bus, on a screen
# of 1024 x 768. The main window, after the clerk has chosen an organisation, a relation, an
# identifier type and a document type: no control that takes the focus is nameless or captioned
# by its current value, and the grid's columns carry their titles. Then each drop-down list,
# reached with Tab and chosen twice from the keyboard, is named by the item chosen once the list
# is closed, the reader is told so, and its caption comes from its label. Then each other window,
# opened from the keyboard, is walked the same way: "Importar personas" with a list, the
# package-number dialog of "Salvar", "Incorporar carpeta…" (its folder dialog and its summary),
# "Paquetes del año", "Buscar persona", "Imprimir" (its file dialog and the print preview) and
# "Acerca de". The register's windows and the import window show the columns that explain a row
# ("Resultado", "Aviso", "Archivo") without scrolling, and the size of a list window is noted in
# the settings file when it closes.
# Usage: real_window_accessibility_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"
rw_own_session_bus
tree="/usr/bin/python3 $source_dir/tests/desktop/accessible_tree.py"

rw_begin 1024x768x24
xs_start_accessibility
ini="$XS_TMP/bin/FileInitostrevia.ini"
folder="$XS_TMP/out/paquetes"
list="$XS_TMP/out/personas.csv"
mkdir -p "$folder"
"$xls" sample "$folder/paquete 1.xls" --persons 3 || xs_fail "ostrevia-xls sample failed"
# One correct person and one whose identity card is wrong.
printf 'Folio;Nombre;Primer apellido;Segundo apellido;CI;Documentos\r\n%s\r\n%s\r\n' \
  '1;Leonor;Casals;Vidal;85010112345;NACIM' '2;Luis;Soto;Vera;12345;NACIM' >"$list"
rw_start_program

# Walks the window whose title matches TITLE (a regular expression), waited for first; the
# further arguments are names it must hold.
walk() {
  local title="$1"
  shift
  xs_wait_window "$title" "$pid" 30 >/dev/null
  sleep 0.5
  $tree walk "$title" "$@" || xs_fail "the window '$title' has a control a screen reader cannot name"
}

# The choices, from the keyboard: "Organismo" has the focus at start.
xs_type "REG"            # "REGISTRO CIVIL MUNICIPAL"
xs_key Tab Tab           # -> relation
xs_type "P"              # "Poder"
xs_key Tab Tab           # -> identifier type
xs_type "O"              # "Otro pasaporte"
xs_key Tab Tab Tab Tab Tab # -> document type
xs_type "NAC"
xs_key Tab
xs_key Up Up             # "Cantidad": 3
xs_shot "$win" "$artifacts/accessibility-chosen.png"

$tree names "REGISTRO CIVIL MUNICIPAL" "Poder" "Otro pasaporte" "3" ||
  xs_fail "a control is nameless or captioned by its value"
$tree lists || xs_fail "a drop-down list does not tell the item chosen"
xs_shot "$win" "$artifacts/accessibility-lists.png"

# "Importar personas…" (Alt+P): its file dialog, then the rows with their result; "Agregar" (Alt+A)
# puts the correct person into the request, and its message is closed with Enter.
xs_key alt+p
walk '^Importar personas$' "Nombre de archivo:"
xs_key ctrl+a
xs_type "$list"
xs_key Return
walk '^Importar personas - personas\.csv$' "Filas leídas" "Fila de títulos" "Agregar" "Cancelar"
$tree columns '^Importar personas - personas\.csv$' "Resultado" "Aviso" ||
  xs_fail "the import window hides the columns that explain a row"
xs_key alt+a
sleep 1
xs_key Return
xs_wait_no_window '^Importar personas - ' "$pid" 15
xs_activate "$win"

# "Salvar" (Ctrl+S) with the two names given: the package-number dialog; "Cancelar" (Alt+C) saves
# nothing.
xs_form_click "$win" 650 386
xs_type "Marta Quintana"
xs_form_click "$win" 650 426
xs_type "Rolando Fuentes"
xs_key ctrl+s
walk '^Validar n' "Número de paquete" "Aceptar" "Cancelar"
xs_key alt+c
xs_wait_no_window '^Validar n' "$pid" 15
xs_activate "$win"

# "Incorporar carpeta…" (Alt+E, I): the folder dialog, then the summary.
xs_key alt+e i
walk '^Elegir carpeta$' "Carpeta:"
xs_key ctrl+a
xs_type "$folder"
xs_key Return
walk '^Incorporar carpeta$' "Agregadas" "Ya estaban en el registro" "No son solicitudes" "Cerrar"
xs_key Escape
xs_wait_no_window '^Incorporar carpeta$' "$pid" 15
xs_activate "$win"

# "Paquetes del año…" (Alt+E, P): the package just incorporated.
xs_key alt+e p
walk '^Paquetes del año$' "Año" "Paquetes" "Quitar del registro" "Cerrar"
$tree columns '^Paquetes del año$' "Archivo" "Aviso" ||
  xs_fail "\"Paquetes del año\" hides the columns that explain a row"
xs_key Escape
xs_wait_no_window '^Paquetes del año$' "$pid" 15
xs_activate "$win"

# "Buscar persona" (Ctrl+F): a person of that package found.
xs_key ctrl+f
xs_wait_window '^Buscar persona$' "$pid" 15 >/dev/null
xs_type "a"
sleep 1
walk '^Buscar persona$' "Buscar" "Resultados" "Abrir" "Cerrar"
$tree columns '^Buscar persona$' "Aviso" "Archivo" ||
  xs_fail "\"Buscar persona\" hides the columns that explain a row"
xs_key Escape
xs_wait_no_window '^Buscar persona$' "$pid" 15
grep -q '^BuscarPersona=[0-9]*x[0-9]*' "$ini" ||
  xs_fail "the size of \"Buscar persona\" is not noted in the settings file: $(cat "$ini")"
xs_activate "$win"

# "Imprimir" (Ctrl+P): its file dialog, then the print preview of the workbook chosen.
xs_key ctrl+p
walk '^Imprimir una solicitud$' "Nombre de archivo:"
xs_key ctrl+a
xs_type "$folder/paquete 1.xls"
xs_key Return
walk '^Vista preliminar de la solicitud$' "Vista de la página" "Hoja" "Página" "Ampliación" "Imprimir"
xs_key Escape
xs_wait_no_window '^Vista preliminar' "$pid" 15
xs_activate "$win"

# "Acerca de" (Alt+D, C).
xs_key alt+d c
walk '^Acerca de Ostrevia Quendar$' "Autores:" "Contactos:"
xs_key Escape
xs_wait_no_window '^Acerca de Ostrevia Quendar$' "$pid" 15
xs_activate "$win"

# The program closes without saving ("No" to the question about the unsaved request).
xs_key alt+F4
sleep 1
xs_key n
xs_expect_clean_exit "$XS_PID" "$XS_TMP/program.log"
echo "accessibility checks passed"
