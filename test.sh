#!/usr/bin/env bash
# Checks the sources' format, builds everything with warnings as errors, runs clang-tidy over src/
# and every test: once as released, once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

# The seconds of each phase, printed as it ends and once more together at the end (also when a
# phase fails), so that a run's log shows where its time went.
run_start=$SECONDS
phase_start=$SECONDS
phase_name=""
phase_times=()
phase() {
  phase_name="$1"
  phase_start=$SECONDS
  echo "== $1"
}
phase_done() {
  local seconds=$((SECONDS - phase_start))
  phase_times+=("$(printf '%5d s  %s' "$seconds" "$phase_name")")
  echo "== $phase_name: $seconds s (run so far: $((SECONDS - run_start)) s)"
  phase_name=""
}
phase_summary() {
  local status=$?
  [ -n "$phase_name" ] && phase_times+=("$(printf '%5d s  %s (stopped)' "$((SECONDS - phase_start))" "$phase_name")")
  echo "== Time per phase"
  [ ${#phase_times[@]} -gt 0 ] && printf '  %s\n' "${phase_times[@]}"
  printf '  %5d s  in all (exit status %d)\n' "$((SECONDS - run_start))" "$status"
}
trap phase_summary EXIT

phase "Packages (scripts/deps.sh test)"
"$root/scripts/deps.sh" test
phase_done

phase "Format (clang-format)"
"$root/scripts/format.sh" --check
phase_done

# Both builds treat every compiler warning as an error. Both are unity builds: each compiles its
# sources in batches, a batch as one file, so that the headers are parsed once a batch instead of
# once a source.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
phase "Build (RelWithDebInfo)"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREVIA_WERROR=ON "${unity[@]}"
# clang-tidy checks each source of src/ with its own compile command, which a unity build has not:
# a folder configured as the released build but source by source, never built, gives them.
cmake -S "$root" -B "$root/build/tidy" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREVIA_WERROR=ON \
  -DCMAKE_UNITY_BUILD=OFF >/dev/null
phase_done

# clang-tidy runs beside the released tests, much of whose time is spent waiting on windows,
# timers and disks; its findings are printed once the tests are done.
phase "Released tests, with clang-tidy over src/ beside them (RelWithDebInfo)"
tidy_log=$(mktemp)
"$root/scripts/tidy.sh" "$root/build/tidy" >"$tidy_log" 2>&1 &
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
phase_done

phase "Build with AddressSanitizer and UndefinedBehaviorSanitizer (Debug)"
# Line tables are all the sanitizers' reports read (function names, files and lines): -g1.
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON \
  -DBUILD_BENCHMARKS=OFF -DOSTREVIA_WERROR=ON "${unity[@]}" -DCMAKE_CXX_FLAGS_DEBUG=-g1
phase_done

phase "Tests under the sanitizers"
# The real spreadsheet programs, the X session, the package checks and the injected faults have
# run above; here the program's own code runs under the sanitizers.
(cd "$root/build/asan" && ctest --output-on-failure -j2 --timeout 900 -LE "real_client|real_window|desktop|fault_injection")
phase_done

if [ -x "$root/scripts/fuzz.sh" ]; then
  phase "Fuzz the workbook reader and the list readers (build and run)"
  "$root/scripts/fuzz.sh"
  phase_done
fi
