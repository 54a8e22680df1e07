#!/usr/bin/env bash
# What every test of the real windows begins with. A test sources it with its own arguments,
#   source "$(dirname "$0")/realwindow.sh" "$@"
# which are APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]. It sets app_dir, source_dir,
# artifacts and xls (the companion tool, in CLI_BUILD_DIR: by default the build's src/cli beside
# APP_BUILD_DIR), sources scripts/xsession.sh and defines the rw_* steps below.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]" >&2
  exit 2
fi
rw_args=("$@")
app_dir="$1"
source_dir="$2"
artifacts="$3"
# shellcheck disable=SC2034 # for the tests that source this file
xls="${4:-$app_dir/../cli}/ostrevia-xls"
XS_ARTIFACTS="$artifacts"
# shellcheck source=../../scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"

# Runs the test again under a session bus of its own, as the accessibility bus needs, unless it
# runs under one already. Called first, before anything is started.
rw_own_session_bus() {
  if [ -z "${OQ_OWN_SESSION_BUS:-}" ]; then
    OQ_OWN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "${rw_args[@]}"
  fi
}

# Fails unless every program named is installed.
rw_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || xs_fail "$tool is not installed (scripts/deps.sh test)"
  done
}

# Starts the X session (on a screen of the size given, xs_start's by default) and puts a copy of
# the program in a folder of its own, so that its settings file and draft are written there.
rw_begin() {
  xs_start "$@"
  mkdir -p "$artifacts"
  xs_copy_program "$app_dir" "$source_dir"
}

# Starts the program and waits for its main window; pid and win name them.
rw_run_program() {
  xs_run_program
  pid=$XS_PID
  win=$XS_WIN
}

# Starts the program, gives its main window the keyboard and lets it settle for the seconds given
# (half a second by default).
rw_start_program() {
  rw_run_program
  xs_activate "$win"
  sleep "${1:-0.5}"
}
