#!/usr/bin/env bash
# Renders a sample request workbook as it prints: the program's own page (ostrevia-xls pdf) and,
# for comparison, LibreOffice's page of the same file, each as a PNG.
# Usage: scripts/render-printed-form.sh BUILD_DIR OUTPUT.png [LIBREOFFICE_OUTPUT.png] [PERSONS]
set -euo pipefail
build="$1"
output="$2"
lo_output="${3:-}"
persons="${4:-6}"
for tool in pdftoppm convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh test)" >&2; exit 1; }
done
[ -z "$lo_output" ] || command -v soffice >/dev/null ||
  { echo "soffice is not installed (scripts/deps.sh test)" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The page at 96 DPI, cut to the form with a white border.
to_png() {
  pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$1" "$tmp/page"
  mkdir -p "$(dirname "$2")"
  convert "$tmp/page.png" -trim -bordercolor white -border 16 -strip -colors 64 \
    -define png:compression-level=9 "$2"
  echo "wrote $2"
}

"$build/src/cli/ostrevia-xls" sample "$tmp/solicitud.xls" --persons "$persons"
"$build/src/cli/ostrevia-xls" pdf "$tmp/solicitud.xls" "$tmp/ostrevia.pdf"
to_png "$tmp/ostrevia.pdf" "$output"

if [ -n "$lo_output" ]; then
  # The file's own page set-up (one Letter page); a private profile so that a LibreOffice
  # already open elsewhere does not take the job.
  HOME="$tmp" soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to pdf \
    --outdir "$tmp" "$tmp/solicitud.xls" >"$tmp/soffice.log" 2>&1 ||
    { cat "$tmp/soffice.log" >&2; exit 1; }
  [ -s "$tmp/solicitud.pdf" ] || { cat "$tmp/soffice.log" >&2; echo "no PDF written" >&2; exit 1; }
  to_png "$tmp/solicitud.pdf" "$lo_output"
fi
