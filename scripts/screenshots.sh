#!/usr/bin/env bash
# Takes the pictures of the manual and the README from the real program under Xvfb: the empty
# window, a filled request, the package-number dialog, the print preview, and the saved form as
# printed (by the program, and by LibreOffice for comparison).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default build/release; needs ostrevia-quendar and
# ostrevia-xls built there). Writes docs/manual/images/ and docs/images/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
manual_images="$root/docs/manual/images"
readme_images="$root/docs/images"
# shellcheck source=xsession.sh
source "$root/scripts/xsession.sh"

# Small PNGs: no metadata, a reduced palette.
save_png() {
  convert "$1" -strip -colors 192 -define png:compression-level=9 "$2"
}

# One person through the editors; NUMERO is a folio (ticks "Comparece") or a relation word.
add_person() {
  local numero="$1" name="$2" first="$3" second="$4" type="$5" id="$6" remark="$7"
  shift 7
  if [[ "$numero" =~ ^[0-9]+$ ]]; then
    xs_form_click "$win" 24 88
    xs_form_click "$win" 80 138
    xs_type "$numero"
  else
    xs_open_list "$win" "$pid" 250 90
    xs_type "${numero:0:1}"
    xs_key Return
  fi
  xs_open_list "$win" "$pid" 230 138
  xs_type "$type"
  xs_key Return
  xs_form_click "$win" 390 138
  xs_type "$id"
  xs_form_click "$win" 80 186
  xs_type "$name"
  xs_form_click "$win" 230 186
  xs_type "$first"
  xs_form_click "$win" 390 186
  xs_type "$second"
  # Documents: pairs of (first letters of the type, count).
  while [ $# -ge 2 ]; do
    xs_open_list "$win" "$pid" 200 250
    xs_type "$1"
    xs_key Return
    # The count keeps its last value: down to 1 first, then up.
    xs_form_click "$win" 400 251
    xs_key Down Down Down Down Down Down Down Down Down Down
    for ((n = 1; n < $2; n++)); do xs_key Up; done
    xs_form_click "$win" 412 300
    shift 2
  done
  if [ -n "$remark" ]; then
    xs_form_click "$win" 200 386
    xs_type "$remark"
  fi
  xs_form_click "$win" 605 564
}

xs_start
mkdir -p "$XS_TMP/bin" "$XS_TMP/work" "$manual_images" "$readme_images"
cp "$build/src/app/ostrevia-quendar" "$XS_TMP/bin/"
cp "$root/data/TiposDocs.txt" "$root/data/TiposOrgs.txt" "$XS_TMP/work/"
xs_private_documents
(cd "$XS_TMP/work" && XDG_CONFIG_HOME="$XS_TMP/config" exec "$XS_TMP/bin/ostrevia-quendar") >"$XS_TMP/program.log" 2>&1 &
pid=$!
xs_track "$pid"
win="$(xs_wait_window "$XS_MAIN_TITLE" "$pid")"
xs_activate "$win"
xdotool mousemove --window "$win" 700 10
sleep 1
xs_shot "$(xs_frame "$win")" "$XS_TMP/empty.png"
save_png "$XS_TMP/empty.png" "$manual_images/ventana-principal.png"

xs_open_list "$win" "$pid" 200 50
xs_type "REG"
xs_key Return
add_person 1201 "Ernesto" "Villalobos" "Núñez" "C" "85010112345" "Trae el original y dos copias" NAC 2 ANT 1
add_person Fam "Yanelis" "Cabrera" "Ortíz" "P" "B204317" "" MAT 1
add_person 1203 "Osvaldo" "Manzano" "Díaz" "N" "40103" "" Si 1
xs_form_click "$win" 650 386
xs_type "Marta Elena Quintana Ruiz"
xs_form_click "$win" 650 426
xs_type "Rolando Fuentes Abreu"
# The first person loaded back into the editors, as for a correction.
xs_form_click "$win" 100 476
xdotool mousemove --window "$win" 700 10
sleep 1
xs_shot "$(xs_frame "$win")" "$XS_TMP/filled.png"
save_png "$XS_TMP/filled.png" "$manual_images/solicitud-completa.png"
save_png "$XS_TMP/filled.png" "$readme_images/main-window.png"

xs_menu_click "$win" 2
dialog="$(xs_wait_window '^Validar n' "$pid" 15)"
xdotool mousemove --window "$dialog" 5 5
sleep 0.5
xs_shot "$(xs_frame "$dialog")" "$XS_TMP/dialog.png"
save_png "$XS_TMP/dialog.png" "$manual_images/dialogo-paquete.png"
xs_click "$dialog" 372 80
xs_wait_no_window '^Validar n' "$pid" 10
xs_activate "$win"

# "Imprimir" with a sample request: the print preview.
"$build/src/cli/ostrevia-xls" sample "$XS_TMP/muestra.xls" --persons 6
xs_menu_click "$win" 3
open_dialog="$(xs_wait_window '^Imprimir una solicitud$' "$pid" 15)"
xs_activate "$open_dialog"
sleep 0.5
xs_key ctrl+a
xs_type "$XS_TMP/muestra.xls"
xs_key Return
preview="$(xs_wait_window '^Vista preliminar de la solicitud$' "$pid" 30)"
xs_activate "$preview"
sleep 2
xs_shot "$preview" "$XS_TMP/preview.png"
save_png "$XS_TMP/preview.png" "$manual_images/vista-preliminar.png"
xs_key Escape
xs_wait_no_window '^Vista preliminar' "$pid" 10
xs_activate "$win"
xs_key alt+F4
xs_wait_exit "$pid" 30

"$root/scripts/render-printed-form.sh" "$build" "$readme_images/form-printed.png" \
  "$readme_images/form-printed-libreoffice.png"
cp "$readme_images/form-printed.png" "$manual_images/formulario-impreso.png"
cp "$root/packaging/ostrevia-quendar.svg" "$manual_images/icono.svg"
ls -l "$manual_images" "$readme_images"
