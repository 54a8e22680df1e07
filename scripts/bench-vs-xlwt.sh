#!/usr/bin/env bash
# Times writing the same 30-person request form N times with this program's writer and with
# xlwt, and prints the ratio. Usage: scripts/bench-vs-xlwt.sh [N]   (N defaults to 200)
set -euo pipefail
n="${1:-200}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
tool="$build/src/app/ostrevia-xls"

if [ ! -x "$tool" ]; then
  echo "Building ostrevia-xls (Release) in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j2 --target ostrevia-xls >/dev/null
fi

work="$(mktemp -d /tmp/oq-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
now() { date +%s%N; }

"$tool" sample "$work/warm.xls" --persons 30 >/dev/null # page in the binary and libraries
start=$(now)
"$tool" sample "$work/ours.xls" --persons 30 --repeat "$n"
ours=$(( $(now) - start ))

start=$(now)
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/scripts/fixtures/xlwt_request_form.py" \
  "$work/xlwt.xls" --repeat "$n"
theirs=$(( $(now) - start ))

awk -v n="$n" -v a="$ours" -v b="$theirs" \
    -v sa="$(stat -c %s "$work/ours.xls")" -v sb="$(stat -c %s "$work/xlwt.xls")" 'BEGIN {
  printf "forms written: %d each (30 persons)\n", n
  printf "ostrevia-xls: %8.1f ms total, %7.3f ms per form, file %d bytes\n", a / 1e6, a / 1e6 / n, sa
  printf "xlwt:         %8.1f ms total, %7.3f ms per form, file %d bytes\n", b / 1e6, b / 1e6 / n, sb
  printf "xlwt time / ostrevia-xls time: %.2f\n", b / a
}'
