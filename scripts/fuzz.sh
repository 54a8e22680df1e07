#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a bounded time, one after the other:
#   xls_reader_fuzzer       the whole .xls reader (container, decryption, records, cells);
#   compound_reader_fuzzer  the compound-file layer alone (every stream of the root storage read);
#   import_text_fuzzer      lists of persons as pasted text and as .csv files, mapped and judged;
#   import_zip_fuzzer       .xlsx and .ods lists (the zip layer, and their XML parts alone).
# The .xls harnesses' corpus is seeded from every .xls under tests/ and every file under
# fuzz/seeds/; the import harnesses' from the lists under tests/import/data/. Prints the
# executions of each harness; exits non-zero on any finding (crash, sanitizer report, leak, timeout
# or memory beyond the limit), keeping the input that caused it under build/fuzz/findings/.
#
# Usage: scripts/fuzz.sh                       (30 s per .xls harness and 25 s per import harness,
#                                               as the test run does)
#        FUZZ_SECONDS=3600 scripts/fuzz.sh     (a long campaign: that many seconds per harness)
#        FUZZ_CORPUS=DIR                       keeps the grown corpus in DIR/<harness> across runs
#        FUZZ_TARGETS="compound_reader_fuzzer" runs only the harnesses named
# One fuzzing process at a time: the harnesses run in turn, never in parallel.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"
import_seconds="${FUZZ_SECONDS:-25}"
targets="${FUZZ_TARGETS:-xls_reader_fuzzer compound_reader_fuzzer import_text_fuzzer import_zip_fuzzer}"

# A unity build, as test.sh's: the libraries' sources compiled in batches of 16, a batch as one file.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENABLE_FUZZING=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DOSTREVIA_PRECOMPILED_HEADERS=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds"
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  cp "$file" "$work/seeds/seed-$n.xls"
done < <(find "$root/tests" -type f -iname '*.xls' -print0; find "$root/fuzz/seeds" -type f -iname '*.xls' -print0)
echo "Seed corpus: $n files from tests/ and fuzz/seeds/"
mkdir -p "$work/seeds-import_text_fuzzer" "$work/seeds-import_zip_fuzzer"
find "$root/tests/import/data" -type f \( -iname '*.csv' -o -iname '*.txt' \) \
  -exec cp -t "$work/seeds-import_text_fuzzer" {} +
# The zip harness reads its first byte as the mode: 0 for an .xlsx file, 1 for an .ods file.
for file in "$root"/tests/import/data/*.xlsx "$root"/tests/import/data/*.ods; do
  [ -e "$file" ] || continue
  mode='\x00'
  case "$file" in *.ods) mode='\x01' ;; esac
  { printf "$mode"; cat "$file"; } >"$work/seeds-import_zip_fuzzer/$(basename "$file")"
done

failed=0
for target in $targets; do
  if [ -n "${FUZZ_CORPUS:-}" ]; then
    corpus="$FUZZ_CORPUS/$target"
  else
    corpus="$work/corpus-$target"
  fi
  mkdir -p "$corpus" "$work/artifacts-$target"
  status=0
  seeds="$work/seeds"
  run_seconds="$seconds"
  case "$target" in import_*) seeds="$work/seeds-$target"; run_seconds="$import_seconds" ;; esac
  "$build/fuzz/$target" "$corpus" "$seeds" \
    -max_total_time="$run_seconds" -max_len=65536 -rss_limit_mb=512 -timeout=10 \
    -artifact_prefix="$work/artifacts-$target/" -print_final_stats=1 >"$work/log-$target" 2>&1 || status=$?

  executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/log-$target")
  echo "$target: ${executions:-0} executions in ${run_seconds} s"

  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts-$target")" ]; then
    mkdir -p "$build/findings"
    cp "$work/artifacts-$target"/* "$build/findings/" 2>/dev/null || true
    grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$work/log-$target" | head -20 >&2 || true
    echo "$target found a problem (exit status $status); inputs kept in $build/findings" >&2
    failed=1
  fi
done
exit "$failed"
