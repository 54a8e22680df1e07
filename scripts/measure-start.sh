#!/usr/bin/env bash
# Measures the program's start: launch to its window viewable on a private X server (Xvfb, no
# window manager, a private session bus), against the floor, an empty Qt main window with a menu
# bar of the form's size (bench/startfloor.cpp) built in the same build folder. The two are
# started alternately, 9 times each after one warm-up launch, each from an empty folder with empty
# configuration folders (a first start: no settings, draft or register yet), polled every 5 ms;
# it prints both medians and their ratio. A measurement, not a test.
# Times drift with the machine's load: compare ratios from one run, not times from two.
# Usage: scripts/measure-start.sh [BUILD_DIR] [RUNS] [startwatch.py options: --later, --also ...]
#        (BUILD_DIR: build/dev by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/dev}" && pwd)"
runs="${2:-9}"
shift $(($# < 2 ? $# : 2))

command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/deps.sh test)" >&2; exit 1; }
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
  { echo "python3-xlib is not installed (scripts/deps.sh test)" >&2; exit 1; }

cmake --build "$build" -j2 --target ostrevia-quendar startfloor >/dev/null
program="$build/src/app/ostrevia-quendar"
floor="$build/bench/startfloor"
[ -x "$floor" ] || { echo "$floor was not built (needs libbenchmark-dev and BUILD_BENCHMARKS)" >&2; exit 1; }

tmp="$(mktemp -d)"
xvfb=""
bus=""
cleanup() {
  local pid
  for pid in $bus $xvfb; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for ((n = 0; n < 100; n++)); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

# A session bus of its own, as a desktop has (without one, each start would launch one).
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$tmp/bus" >/dev/null 2>&1 &
bus=$!
for ((n = 0; n < 100; n++)); do
  [ -s "$tmp/bus" ] && break
  sleep 0.1
done
[ -s "$tmp/bus" ] || { echo "dbus-daemon did not start" >&2; exit 1; }
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$tmp/bus")"
export DBUS_SESSION_BUS_ADDRESS

/usr/bin/python3 "$root/scripts/startwatch.py" --program "$program" --floor "$floor" \
  --cwd "$root/data" --runs "$runs" "$@"
