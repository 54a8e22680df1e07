#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's sources in src/, two files at a
# time, using the compile commands of a configured folder built source by source (not a unity
# build); the folder need not be built, since no source of src/ includes a generated file.
# Prints every finding once and exits non-zero when there is any.
#
# Usage: scripts/tidy.sh [BUILD_DIR] [FILE...]   (default build/tidy and every .cpp under src/)
#        TIDY_JOBS=N                            files checked at once (default 2)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/tidy}" && pwd)
[ $# -gt 0 ] && shift
jobs="${TIDY_JOBS:-2}"

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy is missing: scripts/deps.sh test installs it" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure that folder first" >&2
  exit 2
fi
# A unity build compiles batches of sources, not each source with a command of its own.
if grep -q '/Unity/unity_' "$build/compile_commands.json"; then
  echo "$build is a unity build: give a folder configured with -DCMAKE_UNITY_BUILD=OFF (test.sh's build/tidy)" >&2
  exit 2
fi

files=()
if [ $# -gt 0 ]; then
  for f in "$@"; do files+=("$(realpath "$f")"); done
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$root/src" -name '*.cpp' -print0 | sort -z)
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# clang reads each file from its own includes: the compiler's precompiled header (a file clang
# cannot read) is taken out of a copy of the compile commands.
mkdir "$logs/commands"
/usr/bin/python3 - "$build/compile_commands.json" "$logs/commands/compile_commands.json" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    words = shlex.split(entry["command"])
    kept = []
    i = 0
    while i < len(words):
        if words[i] == "-include" and i + 1 < len(words) and words[i + 1].endswith("/cmake_pch.hxx"):
            i += 2
            continue
        if words[i] != "-Winvalid-pch":
            kept.append(words[i])
        i += 1
    entry["command"] = shlex.join(kept)
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY
build_commands="$logs/commands"
export tidy build_commands root logs
start=$SECONDS
# The build's own warning flags are the compiler's business: -Wno-error keeps clang's opinion of
# them (and of gcc-only options) from failing a file when the build folder is configured with -Werror.
status=0
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 bash -c '
  log="$logs/$(printf %s "${1#"$root"/}" | tr / _).log"
  "$tidy" -p "$build_commands" --quiet --header-filter="^$root/src/" \
    --extra-arg=-Wno-error --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1 || mv "$log" "$log.failed"
' _ || status=$?

failed=("$logs"/*.failed)
if [ -e "${failed[0]}" ]; then
  # A header's finding shows in every file that includes it: each is printed once.
  cat "${failed[@]}" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' |
    awk '/^\// { seen_block = ($0 in seen); seen[$0] = 1 } !seen_block' || true
  count=$(cat "${failed[@]}" | grep -E '^/.*: (warning|error): .*\]$' | sort -u | wc -l)
  echo "clang-tidy: $count findings in ${#files[@]} files ($((SECONDS - start)) s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "clang-tidy did not run on every file (status $status)" >&2
  exit 1
fi
echo "clang-tidy: no findings in ${#files[@]} files ($((SECONDS - start)) s)"
