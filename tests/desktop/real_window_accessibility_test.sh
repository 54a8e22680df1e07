#!/usr/bin/env bash
# The main window as a screen reader reads it over the accessibility bus: after the clerk has
# chosen an organisation, a relation, an identifier type and a document type, no control that
# takes the focus is nameless or captioned by its current value, and the grid's columns carry
# their titles. Then each drop-down list, reached with Tab and chosen twice from the keyboard, is
# named by the item chosen once the list is closed, the reader is told so, and its caption comes
# from its label. The search window of the register names its field and its results.
# Usage: real_window_accessibility_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR
set -euo pipefail
if [ -z "${OQ_OWN_SESSION_BUS:-}" ]; then
  OQ_OWN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
app_dir="$1"
source_dir="$2"
artifacts="$3"
XS_ARTIFACTS="$artifacts"
# shellcheck source=../../scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"

xs_start
xs_start_accessibility
mkdir -p "$artifacts"
xs_copy_program "$app_dir" "$source_dir"
xs_run_program
win=$XS_WIN
xs_activate "$win"
sleep 0.5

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

/usr/bin/python3 "$source_dir/tests/desktop/accessible_tree.py" names \
  "REGISTRO CIVIL MUNICIPAL" "Poder" "Otro pasaporte" "3" ||
  xs_fail "a control is nameless or captioned by its value"
/usr/bin/python3 "$source_dir/tests/desktop/accessible_tree.py" lists ||
  xs_fail "a drop-down list does not tell the item chosen"
xs_shot "$win" "$artifacts/accessibility-lists.png"
# "Buscar persona" (Ctrl+F): its field and its results table are named for a screen reader.
xs_key ctrl+f
/usr/bin/python3 "$source_dir/tests/desktop/accessible_tree.py" window "Buscar persona" \
  "Buscar" "Resultados" || xs_fail "the search window's controls are not named"
xs_key Escape
xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$XS_PID" "$XS_TMP/program.log"
echo "accessibility checks passed"
