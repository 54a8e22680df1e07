#!/usr/bin/env bash
# Times writing the same 30-person request form N times with this program's writer and with
# xlwt, and prints the ratio. Usage: scripts/bench-vs-xlwt.sh [N]   (N defaults to 200)
set -euo pipefail
n="${1:-200}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
tool="$build/src/cli/ostrevia-xls"

if [ ! -x "$tool" ]; then
  echo "Building ostrevia-xls (Release) in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j2 --target ostrevia-xls >/dev/null
fi

work="$(mktemp -d /tmp/oq-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Wall-clock seconds, then CPU seconds (user + system) of one command, into the file $1.
measure() {
  local into="$1"; shift
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null; } 2>"$into"
}

"$tool" sample "$work/warm.xls" --persons 30 >/dev/null # page in the binary and libraries
measure "$work/ours.time" "$tool" sample "$work/ours.xls" --persons 30 --repeat "$n"
measure "$work/xlwt.time" env PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 \
  "$root/scripts/fixtures/xlwt_request_form.py" "$work/xlwt.xls" --repeat "$n"

read -r ours_wall ours_user ours_sys <"$work/ours.time"
read -r xlwt_wall xlwt_user xlwt_sys <"$work/xlwt.time"
awk -v n="$n" -v aw="$ours_wall" -v au="$ours_user" -v as="$ours_sys" \
    -v bw="$xlwt_wall" -v bu="$xlwt_user" -v bs="$xlwt_sys" \
    -v sa="$(stat -c %s "$work/ours.xls")" -v sb="$(stat -c %s "$work/xlwt.xls")" 'BEGIN {
  ac = au + as; bc = bu + bs
  printf "forms written: %d each (30 persons); times in ms per form\n", n
  printf "              %10s %10s %12s\n", "wall", "cpu", "file bytes"
  printf "ostrevia-xls: %10.3f %10.3f %12d\n", aw * 1000 / n, ac * 1000 / n, sa
  printf "xlwt:         %10.3f %10.3f %12d\n", bw * 1000 / n, bc * 1000 / n, sb
  printf "xlwt / ostrevia-xls: wall %.2f, cpu %.2f\n", bw / aw, (ac > 0 ? bc / ac : 0)
}'
