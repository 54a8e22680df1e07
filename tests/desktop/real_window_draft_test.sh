#!/usr/bin/env bash
# A request survives a killed program: two persons, the organisation and the two names entered
# through the real window under Xvfb, the program killed with SIGKILL, started again, "Sí" to the
# recovery question, then "Salvar": the saved workbook holds the request, and the next start
# offers nothing.
# Usage: real_window_draft_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_begin
draft="$XS_TMP/bin/FileInitostrevia.borrador"
saved="$XS_TMP/out/recuperada.xls"

# Prints the id of a visible window of the program other than the main window, waiting for it.
other_window() {
  local n id
  for ((n = 0; n < 100; n++)); do
    id="$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -vx "$win" | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  xs_fail "no dialog of the program appeared"
}

# One attending person with a folio, an identity card and three birth certificates.
enter_person() {
  local folio="$1" id="$2" given="$3" surname="$4"
  xs_form_click "$win" 24 88
  xs_form_click "$win" 80 138
  xs_type "$folio"
  xs_open_list "$win" "$pid" 230 138
  xs_type "C"
  xs_key Return
  xs_form_click "$win" 390 138
  xs_type "$id"
  xs_form_click "$win" 80 186
  xs_type "$given"
  xs_form_click "$win" 230 186
  xs_type "$surname"
  xs_open_list "$win" "$pid" 200 250
  xs_type "NAC"
  xs_key Return
  xs_form_click "$win" 412 300
  xs_form_click "$win" 605 564
}

rw_start_program
xs_open_list "$win" "$pid" 200 50
xs_type "REG"
xs_key Return
enter_person 1234 85010112345 Ernesto Villalobos
enter_person 1235 85010112346 Rosa Villalobos
xs_form_click "$win" 650 386
xs_type "Marta Quintana"
xs_form_click "$win" 650 426
xs_type "Rolando Fuentes"
# Leaving the name's field finishes its editing.
xs_form_click "$win" 200 386
for ((n = 0; n < 50; n++)); do
  grep -q 'Rolando Fuentes' "$draft" 2>/dev/null && break
  sleep 0.2
done
grep -q 'Rolando Fuentes' "$draft" 2>/dev/null || xs_fail "no draft with the request was written"
[ "$(grep -c '"Numero"' "$draft")" -eq 2 ] || xs_fail "the draft does not hold two persons: $(cat "$draft")"
xs_shot "$win" "$artifacts/draft-before-kill.png"

kill -KILL "$pid"
wait "$pid" 2>/dev/null || true

rw_run_program
question="$(other_window)"
xs_shot "$question" "$artifacts/draft-question.png"
xs_activate "$question"
xs_key Return
xs_wait_no_window "$(xdotool getwindowname "$question" 2>/dev/null || echo '^$')" "$pid" 2>/dev/null || true
sleep 1
xs_activate "$win"
xs_shot "$win" "$artifacts/draft-recovered.png"

# "Salvar" the recovered request as it stands.
xs_menu_click "$win" 2
dialog="$(xs_wait_window '^Validar n' "$pid" 15)"
xs_click "$dialog" 285 80
file_dialog="$(xs_wait_window '^(Save As|Guardar como)$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_key ctrl+a
xs_type "$saved"
sleep 0.5
xs_key Return
xs_wait_file "$saved" 30
sleep 1

"$xls" dump "$saved" >"$XS_TMP/dump.txt" || xs_fail "ostrevia-xls cannot read the saved file"
cp "$XS_TMP/dump.txt" "$artifacts/draft-dump.txt"
for line in $'C2\tRegistro civil municipal' $'A7\t1234' $'B7\tErnesto' $'E7\t85010112345' $'F7\t1NACIM' \
  $'A8\t1235' $'B8\tRosa' $'E8\t85010112346' $'F50\tMarta Quintana' $'A51\tRolando Fuentes'; do
  grep -qxF -- "$line" "$XS_TMP/dump.txt" || xs_fail "saved workbook lacks '$line' (see $artifacts/draft-dump.txt)"
done
[ ! -e "$draft" ] || xs_fail "the draft is still there after the save"

xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"

# The next start offers nothing.
rw_run_program
sleep 3
[ "$(xs_window_count "$pid")" -eq 1 ] || xs_fail "a question appeared after the request was saved"
xs_activate "$win"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
echo "draft recovery checks passed"
