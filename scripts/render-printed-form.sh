#!/usr/bin/env bash
# Renders a sample request workbook as it prints: ostrevia-xls sample -> LibreOffice PDF -> PNG.
# Usage: scripts/render-printed-form.sh BUILD_DIR OUTPUT.png [PERSONS]
set -euo pipefail
build="$1"
output="$2"
persons="${3:-6}"
for tool in soffice pdftoppm convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh test)" >&2; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

"$build/src/app/ostrevia-xls" sample "$tmp/solicitud.xls" --persons "$persons"
# The whole sheet on one page, as the clerk sees it on paper; a private profile so that a
# LibreOffice already open elsewhere does not take the job.
HOME="$tmp" soffice --headless -env:UserInstallation="file://$tmp/profile" \
  --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
  --outdir "$tmp" "$tmp/solicitud.xls" >"$tmp/soffice.log" 2>&1 ||
  { cat "$tmp/soffice.log" >&2; exit 1; }
[ -s "$tmp/solicitud.pdf" ] || { cat "$tmp/soffice.log" >&2; echo "no PDF written" >&2; exit 1; }
pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$tmp/solicitud.pdf" "$tmp/page"
mkdir -p "$(dirname "$output")"
convert "$tmp/page.png" -trim -bordercolor white -border 16 -strip -colors 64 \
  -define png:compression-level=9 "$output"
echo "wrote $output"
