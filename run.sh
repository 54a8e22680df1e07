#!/usr/bin/env bash
# Builds the program (Release) and starts it with the sample catalogs in its working directory.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/deps.sh" build
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display available: start the program from a desktop session, or run it under Xvfb: xvfb-run -a ./run.sh" >&2
  exit 1
fi
cd "$root/data"
exec "$root/build/release/src/app/ostrevia-quendar"
