#!/usr/bin/env bash
# Drives "Imprimir" in the real main window under Xvfb as a clerk would: the menu entry, the
# file dialog with a saved request, the print preview showing its page, then the preview's print
# button and the print dialog's "print to file", which must leave one Letter PDF page written
# by the program.
# Usage: real_window_print_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

rw_require pdfinfo pdftotext
rw_begin
request="$XS_TMP/out/solicitud.xls"
printed="$XS_TMP/out/solicitud.pdf" # the name the print dialog proposes, beside the workbook
"$xls" sample "$request" --persons 3 || xs_fail "ostrevia-xls sample failed"

rw_start_program
[ "$(xs_menu_centres "$win" | wc -l)" -eq "$XS_MENU_ENTRIES" ] ||
  xs_fail "menu bar does not show its $XS_MENU_ENTRIES entries"
# "Imprimir" (third menu entry), then the request in the open dialog.
xs_menu_click "$win" 3
file_dialog="$(xs_wait_window '^Imprimir una solicitud$' "$pid" 15)"
xs_activate "$file_dialog"
sleep 0.5
xs_key ctrl+a
xs_type "$request"
sleep 0.5
xs_key Return
preview="$(xs_wait_window '^Vista preliminar de la solicitud$' "$pid" 30)"
xs_activate "$preview"
sleep 2
xs_shot "$preview" "$artifacts/real-window-print-preview.png"
# The page: a white sheet with the form's dark lines and texts on the preview's grey.
read -r pw ph <<<"$(xs_size "$preview")"
white="$(convert "$artifacts/real-window-print-preview.png" -fill black +opaque white -fill white -opaque white \
  -format '%[fx:mean]' info:)"
awk -v w="$white" 'BEGIN { exit !(w > 0.15 && w < 0.9) }' ||
  xs_fail "the preview ($pw x $ph) shows no page: white part $white"
dark="$(convert "$artifacts/real-window-print-preview.png" -colorspace gray -threshold 30% -negate \
  -format '%[fx:mean]' info:)"
awk -v d="$dark" 'BEGIN { exit !(d > 0.002) }' || xs_fail "the preview's page is empty: dark part $dark"

# The preview opens large enough to read the form: most of the 1280 x 1024 screen.
((pw >= 1000 && ph >= 800)) || xs_fail "the preview opened at $pw x $ph"
# The preview's print button, the last icon of its tool bar (found by its dark pixels), then the
# print dialog's file printer.
last_icon="$(convert "$artifacts/real-window-print-preview.png" -crop "${pw}x22+0+7" +repage -colorspace gray \
  -threshold 50% -negate -scale "${pw}x1!" -depth 8 txt:- |
  awk -F'[,: ]+' '/^[0-9]/ && $0 !~ /\(0\)|#000000|gray\(0\)/ {last = $1} END {print last}')"
[ -n "$last_icon" ] || xs_fail "no icon found in the preview's tool bar"
xs_click "$preview" $((last_icon - 8)) 18
print_dialog="$(xs_wait_window '^(Print|Imprimir)$' "$pid" 15)"
xs_activate "$print_dialog"
sleep 0.5
xs_shot "$print_dialog" "$artifacts/real-window-print-dialog.png"
# "Nombre": the list of printers; "Imprimir a archivo (PDF)" is its last entry.
xs_click "$print_dialog" 165 49
xs_key End Return
sleep 0.5
# The file name is left as the dialog proposes it.
xs_key Return
xs_wait_file "$printed" 30
xs_wait_no_window '^Vista preliminar' "$pid" 15
cp "$printed" "$artifacts/real-window-printed.pdf"
pdfinfo "$printed" >"$XS_TMP/pdfinfo.txt" || xs_fail "the printed file is not a PDF"
grep -q '^Pages: *1$' "$XS_TMP/pdfinfo.txt" || xs_fail "printed PDF: $(grep Pages "$XS_TMP/pdfinfo.txt")"
grep -q '^Page size: *612 x 792 pts' "$XS_TMP/pdfinfo.txt" || xs_fail "printed PDF not on Letter paper"
# Written whole by the program (its own PDF writer names it), not piece by piece by the printer.
grep -q '^Creator: *Ostrevia Quendar' "$XS_TMP/pdfinfo.txt" || xs_fail "the PDF was not written by the program"
pdftotext -raw "$printed" "$XS_TMP/printed.txt"
for text in "Yanelis" "Nombre y Firma del Tramitador" "Sello o Cuño Oficial de la Oficina"; do
  grep -qF -- "$text" "$XS_TMP/printed.txt" || xs_fail "printed page lacks '$text'"
done

# Back in the main window: it closes and the program ends cleanly.
xs_activate "$win"
xs_shot "$win" "$artifacts/real-window-after-print.png"
xs_key alt+F4
xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
echo "real window print checks passed"
