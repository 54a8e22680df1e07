#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [cmake options...]; options given
# again on a configured folder update its cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j2
