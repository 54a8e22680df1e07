#!/usr/bin/env bash
# Checks the sources' format, builds everything with warnings as errors, runs clang-tidy over src/
# and every test: once as released, once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/deps.sh" test

echo "== Format (clang-format)"
"$root/scripts/format.sh" --check

# Both builds treat every compiler warning as an error.
echo "== Build (RelWithDebInfo)"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREVIA_WERROR=ON

# clang-tidy runs beside the released tests, much of whose time is spent waiting on windows,
# timers and disks; its findings are printed once the tests are done.
echo "== Static analysis of src/ (clang-tidy), beside the tests (RelWithDebInfo)"
tidy_log=$(mktemp)
"$root/scripts/tidy.sh" "$root/build/test" >"$tidy_log" 2>&1 &
tidy_pid=$!
tests_status=0
(cd "$root/build/test" && ctest --output-on-failure -j2 --timeout 600) || tests_status=$?
tidy_status=0
wait "$tidy_pid" || tidy_status=$?
cat "$tidy_log"
rm -f "$tidy_log"
if [ "$tests_status" -ne 0 ] || [ "$tidy_status" -ne 0 ]; then
  echo "released tests: status $tests_status; clang-tidy: status $tidy_status" >&2
  exit 1
fi

echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON \
  -DBUILD_BENCHMARKS=OFF -DOSTREVIA_WERROR=ON
# The real spreadsheet programs, the X session, the package checks and the injected faults have
# run above; here the program's own code runs under the sanitizers.
(cd "$root/build/asan" && ctest --output-on-failure -j2 --timeout 900 -LE "real_client|real_window|desktop|fault_injection")

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== Fuzz the workbook reader"
  "$root/scripts/fuzz.sh"
fi
