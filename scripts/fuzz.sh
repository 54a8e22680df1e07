#!/usr/bin/env bash
# Builds the .xls reader's libFuzzer harness with clang and runs it for a bounded time on a corpus
# seeded from every .xls under tests/. Prints the number of executions; exits non-zero on any finding
# (crash, sanitizer report, leak, timeout or memory beyond the limit), keeping the input that caused it
# under build/fuzz/findings/.
# Usage: scripts/fuzz.sh            (FUZZ_SECONDS=600 scripts/fuzz.sh for a longer run)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENABLE_FUZZING=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 --target xls_reader_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  cp "$file" "$work/corpus/seed-$n.xls"
done < <(find "$root/tests" -type f -iname '*.xls' -print0)
echo "Seed corpus: $n .xls files from tests/"

status=0
"$build/fuzz/xls_reader_fuzzer" "$work/corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=512 -timeout=10 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?

executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/log")
echo "xls_reader_fuzzer: ${executions:-0} executions in ${seconds} s"

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  mkdir -p "$build/findings"
  cp "$work"/artifacts/* "$build/findings/" 2>/dev/null || true
  grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$work/log" | head -20 >&2 || true
  echo "Fuzzing found a problem (exit status $status); inputs kept in $build/findings" >&2
  exit 1
fi
