#!/usr/bin/env bash
# Helpers to drive the program's real windows on a private X server (Xvfb + openbox + xdotool).
# Source this file; it defines xs_* functions and kills everything it started on exit.
# Coordinates given to xs_click are those of the window's client area as X sees it; for the
# main window that area holds the menu bar above the form (see xs_form_click).

XS_PIDS=()
XS_TMP=""

XS_ARTIFACTS="${XS_ARTIFACTS:-}"

# Reports a failure, keeps a picture of the screen when XS_ARTIFACTS names a folder, and ends.
xs_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$XS_ARTIFACTS" ] && [ -n "${DISPLAY:-}" ]; then
    local name
    name="$(basename "$0" .sh)"
    mkdir -p "$XS_ARTIFACTS"
    import -window root "$XS_ARTIFACTS/failure-$name.png" 2>/dev/null || true
    [ -f "$XS_TMP/program.log" ] && cp "$XS_TMP/program.log" "$XS_ARTIFACTS/failure-$name.log"
  fi
  exit 1
}

xs_cleanup() {
  local i
  for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${XS_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${XS_PIDS[i]}" 2>/dev/null || true
  done
  XS_PIDS=()
  if [ -n "$XS_TMP" ]; then
    chmod -R u+w "$XS_TMP" 2>/dev/null || true
    rm -rf "$XS_TMP"
  fi
  XS_TMP=""
}

# Remembers a process to kill at the end.
xs_track() {
  XS_PIDS+=("$1")
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
xs_start() {
  local size="${1:-1280x1024x24}" n
  for tool in Xvfb openbox xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || xs_fail "$tool is not installed (scripts/deps.sh test)"
  done
  XS_TMP="$(mktemp -d)"
  trap xs_cleanup EXIT
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$XS_TMP/display" >"$XS_TMP/xvfb.log" 2>&1 &
  xs_track $!
  for ((n = 0; n < 100; n++)); do
    [ -s "$XS_TMP/display" ] && break
    sleep 0.1
  done
  [ -s "$XS_TMP/display" ] || xs_fail "Xvfb did not start: $(cat "$XS_TMP/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$XS_TMP/display")"
  openbox --sm-disable >"$XS_TMP/openbox.log" 2>&1 &
  xs_track $!
  # A loaded machine (two sessions started at once by ctest -j2) may take several seconds.
  for ((n = 0; n < 300; n++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  xs_fail "openbox did not start within 30 s: $(cat "$XS_TMP/openbox.log")"
}

# Prints the id of the visible window of process PID whose title matches REGEX, waiting up to
# TIMEOUT seconds.
xs_wait_window() {
  local regex="$1" pid="$2" timeout="${3:-30}" wid n
  for ((n = 0; n < timeout * 5; n++)); do
    wid="$(xdotool search --all --onlyvisible --pid "$pid" --name "$regex" 2>/dev/null | head -n 1)"
    if [ -n "$wid" ]; then
      echo "$wid"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || xs_fail "the program ended while waiting for a window '$regex'"
    sleep 0.2
  done
  xs_fail "no window '$regex' within ${timeout}s"
}

# Notes in FILE, while process PID runs, every visible window it shows ("<id> <title>", once
# each), so that a message box cannot pass unseen. Run it in the background and xs_track it.
xs_watch_windows() {
  local pid="$1" seen="$2" id title
  while kill -0 "$pid" 2>/dev/null; do
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
      grep -q "^$id " "$seen" && continue
      title="$(xdotool getwindowname "$id" 2>/dev/null)" || continue
      echo "$id $title" >>"$seen"
    done
    sleep 0.2
  done
}

# Waits until no visible window of PID matches REGEX.
xs_wait_no_window() {
  local regex="$1" pid="$2" timeout="${3:-30}" n
  for ((n = 0; n < timeout * 5; n++)); do
    xdotool search --all --onlyvisible --pid "$pid" --name "$regex" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  xs_fail "window '$regex' still open after ${timeout}s"
}

# Waits until the window WID is no longer on screen.
xs_wait_no_window_id() {
  local wid="$1" timeout="${2:-10}" n
  for ((n = 0; n < timeout * 5; n++)); do
    xwininfo -id "$wid" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.2
  done
  xs_fail "window $wid still open after ${timeout}s"
}

# Waits for process PID to end.
xs_wait_exit() {
  local pid="$1" timeout="${2:-30}" n
  for ((n = 0; n < timeout * 5; n++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  xs_fail "process $pid still running after ${timeout}s"
}

# Waits for the program PID (a child of this shell) to end and fails unless it ended cleanly:
# exit status 0 and no sanitizer report in LOG.
xs_expect_clean_exit() {
  local pid="$1" log="$2" status=0
  xs_wait_exit "$pid" "${3:-30}"
  wait "$pid" || status=$?
  grep -E -q 'runtime error|ERROR: AddressSanitizer' "$log" && xs_fail "sanitizer report: $(head -c 2000 "$log")"
  [ "$status" -eq 0 ] || xs_fail "the program ended with status $status: $(tail -c 2000 "$log")"
}

# Waits until FILE exists and is not empty.
xs_wait_file() {
  local file="$1" timeout="${2:-30}" n
  for ((n = 0; n < timeout * 5; n++)); do
    [ -s "$file" ] && return 0
    sleep 0.2
  done
  xs_fail "$file did not appear within ${timeout}s"
}

# Prints "WIDTH HEIGHT" of a window's client area.
xs_size() {
  xwininfo -id "$1" | awk '/^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {print w, h}'
}

xs_activate() {
  local n
  # A loaded machine may refuse the first request while the window manager is busy: asked again,
  # and a failure said, never a silent end of the test.
  for ((n = 0; n < 10; n++)); do
    if timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
      timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1; then
      sleep 0.2
      return 0
    fi
    sleep 0.3
  done
  xs_fail "the window $1 could not be given the keyboard"
}

# Clicks (button 1, or the given button) at X,Y of the window's client area.
xs_click() {
  local wid="$1" x="$2" y="$3" button="${4:-1}"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click "$button"
  sleep 0.25
}

# Number of visible windows of process PID (its main window, dialogs and open pop-ups).
xs_window_count() {
  xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null | wc -l
}

# Clicks a drop-down list of process PID at X,Y of the form and waits until its pop-up list is
# on screen, so that the keys typed next go to the list.
xs_open_list() {
  local wid="$1" pid="$2" x="$3" y="$4" before n
  before="$(xs_window_count "$pid")"
  xs_form_click "$wid" "$x" "$y"
  for ((n = 0; n < 50; n++)); do
    [ "$(xs_window_count "$pid")" -gt "$before" ] && { sleep 0.2; return 0; }
    sleep 0.1
  done
  xs_fail "the drop-down list at $x,$y did not open"
}

# Types TEXT into whatever has the keyboard focus.
xs_type() {
  # A character outside the keyboard map makes xdotool bind it to a spare key for a moment; a
  # slow pace lets the program read the new map before the binding is undone.
  if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
    xdotool type --delay 300 -- "$1"
    sleep 0.8
  else
    xdotool type --delay 40 -- "$1"
    sleep 0.2
  fi
}

xs_key() {
  xdotool key --delay 60 "$@"
  sleep 0.25
}

# Prints the colour of pixel X,Y of a picture as hexadecimal RGB.
xs_pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info:
}

# Saves a picture of the window.
xs_shot() {
  import -window "$1" "$2"
}

# Prints the id of the window manager's frame around a window (its title bar and border), or
# the window itself when it has none.
xs_frame() {
  local id="$1" parent root
  root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
  while :; do
    parent="$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')"
    [ -z "$parent" ] || [ "$((parent))" -eq "$((root))" ] && break
    id="$parent"
  done
  echo "$id"
}

# The main window's client area in X is the menu bar on top of the 832 x 586 form; prints the
# menu bar's height.
xs_menu_height() {
  local size
  read -r -a size <<<"$(xs_size "$1")"
  echo $((size[1] - 586 - XS_STATUS_HEIGHT))
}

# Clicks at X,Y of the form (the coordinates of the form's design), below the menu bar.
xs_form_click() {
  local wid="$1" x="$2" y="$3"
  xs_click "$wid" "$x" $((y + $(xs_menu_height "$wid")))
}

# The entries of the main window's menu bar: "Abrir", "Salvar", "Imprimir", "Documentación",
# "Registro", "Importar personas…", "Nueva solicitud".
XS_MENU_ENTRIES=7
# The status line below the form, in pixels at scale 1.
XS_STATUS_HEIGHT=24
# The main window's title: what it holds, then the program's name ("Solicitud nueva – Ostrevia
# Quendar"); message boxes are titled with the name alone.
XS_MAIN_TITLE=' – Ostrevia Quendar$'

# Prints the horizontal centre of each menu bar entry, one per line, found from the dark text
# pixels of the menu bar: columns of text separated by gaps of 6 pixels or more.
xs_menu_centres() {
  local wid="$1" h width shot
  h="$(xs_menu_height "$wid")"
  width="$(xs_size "$wid" | cut -d' ' -f1)"
  shot="$(mktemp --suffix=.png)"
  import -window "$wid" "$shot"
  convert "$shot" -crop "${width}x$((h - 4))+0+2" +repage -colorspace gray -negate \
    -threshold 45% -scale "${width}x1!" -depth 8 txt:- |
    awk -F'[,: ]+' '/^[0-9]/ {
        dark = ($0 !~ /\(0\)|#000000|gray\(0\)/)
        if (dark) { if (start < 0) start = $1; last = $1 }
        else if (start >= 0 && $1 - last >= 6) { print int((start + last) / 2); start = -1 }
      }
      BEGIN { start = -1 }
      END { if (start >= 0) print int((start + last) / 2) }'
  rm -f "$shot"
}

# Clicks the N-th entry (1 = first) of the main window's menu bar.
xs_menu_click() {
  local wid="$1" n="$2" x h
  x="$(xs_menu_centres "$wid" | sed -n "${n}p")"
  [ -n "$x" ] || xs_fail "menu bar entry $n not found"
  h="$(xs_menu_height "$wid")"
  xs_click "$wid" "$x" $((h / 2))
}

# Copies the built program of APP_DIR into a folder of its own ($XS_TMP/bin, where its settings
# and its draft are written) and the sample catalogs of SOURCE_DIR into the folder it starts from
# ($XS_TMP/work); $XS_TMP/out is for the files it saves.
xs_copy_program() {
  local app_dir="$1" source_dir="$2"
  mkdir -p "$XS_TMP/bin" "$XS_TMP/work" "$XS_TMP/out"
  cp "$app_dir/ostrevia-quendar" "$XS_TMP/bin/"
  cp "$source_dir/data/TiposDocs.txt" "$source_dir/data/TiposOrgs.txt" "$XS_TMP/work/"
}

# A documents folder of the session's own ($XS_TMP/documents), named in a configuration folder of
# its own ($XS_TMP/config), so that the folder of requests a save makes is never the user's.
xs_private_documents() {
  mkdir -p "$XS_TMP/config" "$XS_TMP/documents"
  printf 'XDG_DOCUMENTS_DIR="%s"\n' "$XS_TMP/documents" >"$XS_TMP/config/user-dirs.dirs"
}

# Starts the copied program from its work folder (its output goes to $XS_TMP/program.log) and
# waits for its main window: sets XS_PID and XS_WIN.
xs_run_program() {
  xs_private_documents
  (cd "$XS_TMP/work" && XDG_CONFIG_HOME="$XS_TMP/config" exec "$XS_TMP/bin/ostrevia-quendar") \
    >>"$XS_TMP/program.log" 2>&1 &
  XS_PID=$!
  xs_track "$XS_PID"
  XS_WIN="$(xs_wait_window "$XS_MAIN_TITLE" "$XS_PID")"
}

# Starts the accessibility bus (AT-SPI) on the session bus, so that programs started afterwards
# can be read as a screen reader reads them; call it after xs_start. The script must run on a
# session bus of its own (dbus-run-session).
xs_start_accessibility() {
  local n
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || xs_fail "no session bus (run the test under dbus-run-session)"
  [ -x /usr/libexec/at-spi-bus-launcher ] || xs_fail "at-spi2-core is not installed (scripts/deps.sh test)"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || xs_fail "python3-pyatspi is not installed (scripts/deps.sh test)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$XS_TMP/atspi.log" 2>&1 &
  xs_track $!
  for ((n = 0; n < 50; n++)); do
    /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' >/dev/null 2>&1 && break
    sleep 0.2
  done
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
