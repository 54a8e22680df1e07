#!/usr/bin/env bash
# The main window on a screen smaller than the form: 1280 x 1024 pixels at a scale factor of 2.
# The window's frame lies within the screen, and Tab reaches every control, each scrolled into
# the part of the form the window shows (read through the accessibility bus). Then, at a scale
# factor of 1, maximising the window gives the grid and its "Tipos de documentos" column the
# extra room.
# Usage: real_window_small_screen_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"
rw_own_session_bus
tree="/usr/bin/python3 $source_dir/tests/desktop/accessible_tree.py"

rw_begin 1280x1024x24
xs_start_accessibility

# Prints "X Y WIDTH HEIGHT" of the window's frame on the screen.
frame_geometry() {
  xwininfo -id "$(xs_frame "$1")" |
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
         /^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {print x, y, w, h}'
}

export QT_SCALE_FACTOR=2
rw_start_program 1
read -r fx fy fw fh <<<"$(frame_geometry "$win")"
xs_shot "$win" "$artifacts/small-screen.png"
((fx >= 0 && fy >= 0 && fx + fw <= 1280 && fy + fh <= 1024)) ||
  xs_fail "the frame ($fx,$fy ${fw}x$fh) is not within the 1280x1024 screen"

# Twenty controls in the Tab chain ("Relación" is reached while "Comparece" is unticked).
reached="$($tree tabwalk 21)" || xs_fail "Tab left a control out of view"
for name in "Organismo" "Comparece" "Relación" "Número de folio" "Tipo de identificador" \
  "Número de Identificador" "Nombre" "Primer Apellido" "Segundo Apellido" "Tipo de documento" \
  "Cantidad" "Añadir" "Documentos" "Personas de la solicitud" "Observaciones" "Agregar" \
  "Modificar" "Nombre del que hace la solicitud" "Nombre del especialista o tramitador" \
  "Para documentos de estudio"; do
  grep -qxF -- "$name" <<<"$reached" || xs_fail "Tab never reached '$name' (reached: $(tr '\n' '|' <<<"$reached"))"
done
xs_shot "$win" "$artifacts/small-screen-tabbed.png"
xs_key alt+F4
xs_expect_clean_exit "$XS_PID" "$XS_TMP/program.log"

# At a scale factor of 1 the screen is larger than the form: maximising grows the grid.
export QT_SCALE_FACTOR=1
rw_start_program 1
read -r gw gh cw <<<"$($tree grid)"
read -r fx fy fw fh <<<"$(frame_geometry "$win")"
# A double click on the title bar maximises the window.
xdotool mousemove "$((fx + fw / 2))" "$((fy + 6))" click --repeat 2 --delay 80 1
for ((n = 0; n < 25; n++)); do
  read -r mw mh mc <<<"$($tree grid)"
  ((mw > gw + 200 && mh > gh + 200)) && break
  sleep 0.2
done
xs_shot "$win" "$artifacts/maximised.png"
((mw > gw + 200 && mh > gh + 200)) || xs_fail "maximising left the grid at ${mw}x$mh (was ${gw}x$gh)"
((mc - cw == mw - gw)) || xs_fail "the documents column took $((mc - cw)) of the $((mw - gw)) extra pixels"
echo "small screen checks passed"
