#!/usr/bin/env bash
# The main window as a screen reader reads it over the accessibility bus: after the clerk has
# chosen an organisation, a relation, an identifier type and a document type, no control that
# takes the focus is nameless or captioned by its current value, and the grid's columns carry
# their titles. Then each drop-down list, reached with Tab and chosen twice from the keyboard, is
# named by the item chosen once the list is closed, the reader is told so, and its caption comes
# from its label. The search window of the register names its field and its results.
# Usage: real_window_accessibility_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"
rw_own_session_bus

rw_begin
xs_start_accessibility
rw_start_program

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
