#!/usr/bin/env bash
# Formats the C++ sources of src/, tests/, bench/ and fuzz/ with clang-format and the repository's
# .clang-format: scripts/format.sh rewrites them in place; scripts/format.sh --check changes nothing,
# prints each place that differs and exits non-zero when any file would change.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is missing: scripts/deps.sh test installs it" >&2
  exit 2
fi

mode=(-i)
case "${1:-}" in
  --check) mode=(--dry-run -Werror) ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

cd "$root"
find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -P 2 -n 32 "$format" "${mode[@]}"
