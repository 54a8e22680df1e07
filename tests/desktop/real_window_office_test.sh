#!/usr/bin/env bash
# The shared office in the real window, by the keyboard alone, on a screen of 1024 x 768, with a
# PostgreSQL server of the test's own (a Unix socket in a temporary folder, the clerk's role
# behind a password) and a real keychain (gnome-keyring's Secret Service on the session bus).
#  1. "Registro" → "Oficina compartida…" (Alt+E, O): over the accessibility bus every control that
#     takes the focus is named and in view, and each field is labelled by its caption. The socket
#     folder, port, database, user and password typed after their Alt letters; "Probar conexión"
#     (Alt+R) tells its outcome in the dialog; "SQL para el administrador" (Alt+Q) shows the
#     script, with \password and never the password; "Aceptar" (Alt+A). Then [Oficina] is in the
#     settings file, the password is in the keychain and in no file of the session's home, and
#     "Paquetes del año" shows the server's rows.
#  2. A second start reads the password from the keychain: no window asks for it and "Paquetes del
#     año" shows a row the server got meanwhile.
#  3. With the keychain gone from the bus, the start asks for the password, and the register is
#     the server's once it is typed.
# Usage: real_window_office_test.sh APP_BUILD_DIR SOURCE_DIR ARTIFACT_DIR [CLI_BUILD_DIR]
set -euo pipefail
# shellcheck source=realwindow.sh
source "$(dirname "$0")/realwindow.sh" "$@"

# A session bus of the test's own that starts nothing on demand: the keychain is on it only while
# the test runs it, so that its absence can be tried too.
if [ -z "${OQ_OWN_SESSION_BUS:-}" ]; then
  bus_config="$(mktemp --suffix=.conf)"
  cat >"$bus_config" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  OQ_OWN_SESSION_BUS=1 OQ_BUS_CONFIG="$bus_config" exec dbus-run-session --config-file="$bus_config" -- \
    bash "$0" "${rw_args[@]}"
fi
rm -f "${OQ_BUS_CONFIG:-}"

rw_require gnome-keyring-daemon secret-tool psql dbus-send setpriv
pg_bin=/usr/lib/postgresql/15/bin
[ -x "$pg_bin/initdb" ] || xs_fail "the PostgreSQL 15 server is not installed (scripts/deps.sh test)"
tree="/usr/bin/python3 $source_dir/tests/desktop/accessible_tree.py"

rw_begin 1024x768x24
xs_start_accessibility
ini="$XS_TMP/bin/FileInitostrevia.ini"
year="$(date +%Y)"
user=empleado
database=registro
port=5439
# Typed by keys: plain ASCII, and nothing else in the session spells it.
password='Ll4ve-de-la-Oficina'

# The session's home: the keychain's files and whatever else the program writes land here.
export HOME="$XS_TMP/home" XDG_DATA_HOME="$XS_TMP/home/.local/share" XDG_CACHE_HOME="$XS_TMP/home/.cache"
export XDG_RUNTIME_DIR="$XS_TMP/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# --- The server: a cluster of its own in a folder of its own, listening on a socket there only.
# initdb refuses root: as root the server is the system user postgres's.
pg_dir="$(mktemp -d)"
socket="$pg_dir"
as_postgres=()
server_user=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || xs_fail "run as root, the test needs the system user postgres"
  chown postgres: "$pg_dir"
  server_user=(--reuid=postgres --regid=postgres --init-groups)
  as_postgres=(setpriv "${server_user[@]}")
fi
pg_pid=""
stop_server() {
  if [ -n "$pg_pid" ] && kill -0 "$pg_pid" 2>/dev/null; then
    "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/datos" -m fast -w stop >/dev/null 2>&1 || kill "$pg_pid"
    wait "$pg_pid" 2>/dev/null || true
  fi
  rm -rf "$pg_dir"
}
trap 'stop_server; xs_cleanup' EXIT
"${as_postgres[@]}" "$pg_bin/initdb" -D "$pg_dir/datos" -A trust -U ostrevia -E UTF8 --locale=C.UTF-8 \
  --no-sync >"$XS_TMP/initdb.log" 2>&1 || xs_fail "initdb failed: $(cat "$XS_TMP/initdb.log")"
printf "\nlisten_addresses = ''\nunix_socket_directories = '%s'\nport = %s\nfsync = off\n" \
  "$socket" "$port" >>"$pg_dir/datos/postgresql.conf"
# The clerk's role needs its password; the administrator's (the test's psql) needs none.
sed -i "1i local all $user scram-sha-256" "$pg_dir/datos/pg_hba.conf"
# The server ends when this test ends, however it ends.
setpriv "${server_user[@]}" --pdeathsig=INT "$pg_bin/postgres" -D "$pg_dir/datos" >"$XS_TMP/server.log" 2>&1 &
pg_pid=$!
admin() {
  psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U ostrevia "$@"
}
for ((n = 0; n < 150; n++)); do
  admin -d postgres -c 'SELECT 1' >/dev/null 2>&1 && break
  kill -0 "$pg_pid" 2>/dev/null || xs_fail "the server ended: $(cat "$XS_TMP/server.log")"
  sleep 0.2
done
admin -d postgres -c 'SELECT 1' >/dev/null || xs_fail "the server does not answer: $(cat "$XS_TMP/server.log")"
# The administrator's step: the role, the database, the register's schema, the role's rights, and
# a colleague's request of this year.
colleague() {
  admin -d "$database" -c "INSERT INTO solicitudes (archivo, anio, paquete, guardado, organismo, estudio,
    solicitante, tramitador, tamano, modificado, personas, documentos)
    VALUES ('/srv/oficina/Paquete $1.xls', $year, $1, (extract(epoch FROM now()) * 1000)::bigint,
            'ARCHIVO CENTRAL', 0, 'Ana', 'Luis', 0, 0, 0, 0)"
}
admin -d postgres <<EOF || xs_fail "the administrator's step failed"
CREATE ROLE $user LOGIN PASSWORD '$password';
CREATE DATABASE $database;
EOF
for schema in "$source_dir"/src/register/schema/postgresql/[0-9]*.sql; do
  admin -d "$database" -1 -f "$schema" >/dev/null || xs_fail "the register's schema could not be made ($schema)"
done
admin -d "$database" <<EOF || xs_fail "the role's rights could not be given"
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO $user;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO $user;
EOF
colleague 7 || xs_fail "the colleague's request could not be written"

# --- The keychain: gnome-keyring's Secret Service, its login keyring made and unlocked with a
# password of its own.
secrets_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
gnome-keyring-daemon --foreground --unlock --components=secrets <<<"llavero-de-la-prueba" \
  >"$XS_TMP/keyring.log" 2>&1 &
keyring_pid=$!
xs_track "$keyring_pid"
for ((n = 0; n < 100; n++)); do
  secrets_on_bus && break
  sleep 0.1
done
secrets_on_bus || xs_fail "gnome-keyring did not come on the session bus: $(cat "$XS_TMP/keyring.log")"

# Every window the program shows is noted (id and title, once each), so that a question cannot
# pass unseen: a message box is titled with the program's name alone, the password's question
# "Contraseña".
seen="$XS_TMP/windows-seen.txt"
: >"$seen"
start() {
  : >"$seen"
  rw_start_program 1
  xs_watch_windows "$pid" "$seen" &
  xs_track $!
}
# "Paquetes del año" (Alt+E, P) as a screen reader reads it: it lists the files named.
packages_list() {
  local file
  xs_activate "$win"
  xs_key alt+e p
  xs_wait_window '^Paquetes del año$' "$pid" 30 >/dev/null
  sleep 1
  $tree texts '^Paquetes del año$' >"$XS_TMP/packages.txt" || xs_fail "\"Paquetes del año\" cannot be read"
  cp "$XS_TMP/packages.txt" "$artifacts/office-packages-$1.txt"
  shift
  for file in "$@"; do
    grep -qF "$file" "$XS_TMP/packages.txt" ||
      xs_fail "\"Paquetes del año\" does not show $file (texts in $artifacts/office-packages-*.txt)"
  done
  xs_key Escape
  xs_wait_no_window '^Paquetes del año$' "$pid" 15
}
close_program() {
  xs_activate "$win"
  xs_key alt+F4
  xs_expect_clean_exit "$pid" "$XS_TMP/program.log"
}

# --- 1. The dialog, from the keyboard.
start
xs_key alt+e o
dialog="$(xs_wait_window '^Oficina compartida$' "$pid" 15)"
sleep 0.5 # the keyboard is in the dialog by itself
xs_key alt+o # "Oficina compartida": the server's fields come alive
sleep 0.5
xs_shot "$dialog" "$artifacts/office-dialog.png"
captions=("Servidor" "Puerto" "Base de datos" "Usuario" "Contraseña" "Cifrado" "Certificado de la autoridad")
$tree walk '^Oficina compartida$' "${captions[@]/Cifrado/Cifrado:}" "Mostrar la contraseña" "Probar conexión" \
  "SQL para el administrador" "Aceptar" "Cancelar" "Este equipo solo" "Oficina compartida" ||
  xs_fail "the dialog has a control a screen reader cannot name"
$tree labelled '^Oficina compartida$' "${captions[@]}" || xs_fail "a field of the dialog is not labelled by its caption"
$tree inview '^Oficina compartida$' || xs_fail "a control of the dialog is out of view at 1024 x 768"

field() {
  xs_key "$1" ctrl+a BackSpace
  xs_type "$2"
}
# A host's encryption, chosen from the keyboard, is what the reader hears the list named by;
# a socket folder uses none.
field alt+s "servidor.oficina"
$tree choice '^Oficina compartida$' "Cifrado:" \
  "Cifrado, comprobando el certificado y el nombre del servidor (verify-full)" ||
  xs_fail "the reader does not hear the encryption chosen"
xs_key alt+i Down
$tree choice '^Oficina compartida$' "Cifrado:" "Cifrado, comprobando el certificado (verify-ca)" ||
  xs_fail "the reader does not hear the encryption chosen from the keyboard"
field alt+s "$socket"
$tree choice '^Oficina compartida$' "Cifrado:" "No se usa en una carpeta local" ||
  xs_fail "the reader is not told that a socket folder uses no encryption"
field alt+p "$port"
field alt+b "$database"
field alt+u "$user"
# "Probar conexión" (Alt+R); the outcome as the reader reads it, once the test is over.
probe() {
  local n previous
  previous="$($tree text '^Oficina compartida$' Resultado)"
  xs_key alt+r
  outcome=""
  for ((n = 0; n < 50; n++)); do
    outcome="$($tree text '^Oficina compartida$' Resultado)"
    [ -n "$outcome" ] && [ "$outcome" != "$previous" ] && [ "$outcome" != "Probando la conexión…" ] && break
    sleep 0.3
  done
  echo "Probar conexión: $outcome"
}
# A mistyped password first: the server's refusal, without the password typed.
wrong='Ll4ve-mal-escrita'
field alt+t "$wrong"
probe
[[ "$outcome" == "No se pudo conectar: "*"$user"* ]] || xs_fail "\"Probar conexión\" with a wrong password says: '$outcome'"
[[ "$outcome" == *"$wrong"* ]] && xs_fail "the outcome shows the password typed: '$outcome'"
field alt+t "$password"
probe
xs_shot "$dialog" "$artifacts/office-probed.png"
[[ "$outcome" =~ ^Conexión\ correcta\ con\ PostgreSQL\ 15.*el\ registro\ está\ preparado\.$ ]] ||
  xs_fail "\"Probar conexión\" says: '$outcome'"

xs_key alt+q # "SQL para el administrador"
xs_wait_window '^SQL para el administrador$' "$pid" 15 >/dev/null
sleep 0.5
$tree walk '^SQL para el administrador$' "Guion para el administrador" "Copiar" "Cerrar" ||
  xs_fail "the administrator's script window has a control a screen reader cannot name"
$tree text '^SQL para el administrador$' "Guion para el administrador" >"$XS_TMP/script.sql"
cp "$XS_TMP/script.sql" "$artifacts/office-admin-script.sql"
grep -qF "\\password \"$user\"" "$XS_TMP/script.sql" ||
  xs_fail "the script has no \\password for the role (in $artifacts/office-admin-script.sql)"
grep -qF "CREATE DATABASE \"$database\"" "$XS_TMP/script.sql" ||
  xs_fail "the script does not create the database typed (in $artifacts/office-admin-script.sql)"
grep -qF -- "$password" "$XS_TMP/script.sql" && xs_fail "the administrator's script holds the password"
xs_key Escape
xs_wait_no_window '^SQL para el administrador$' "$pid" 15
# The keyboard is back in the dialog by itself.
sleep 0.5
xs_key alt+a # "Aceptar"
xs_wait_no_window_id "$dialog" 30

# The settings' [Oficina] without the password; the password in the keychain and in no file of
# the session (the settings, the home and its keyrings, the configuration, the log).
iconv -f WINDOWS-1252 -t UTF-8 "$ini" | tr -d '\r' >"$XS_TMP/settings.txt"
sed -n '/^\[Oficina\]$/,/^\[/p' "$XS_TMP/settings.txt" >"$XS_TMP/office.txt"
cp "$XS_TMP/office.txt" "$artifacts/office-settings.txt"
for line in "Modo=oficina" "Servidor=$socket" "Puerto=$port" "BaseDatos=$database" "Usuario=$user"; do
  grep -qxF "$line" "$XS_TMP/office.txt" || xs_fail "[Oficina] lacks '$line' (in $artifacts/office-settings.txt)"
done
leaks() {
  grep -rlF -- "$password" "$XS_TMP" 2>/dev/null || true
}
[ -z "$(leaks)" ] || xs_fail "the password is written in $(leaks | tr '\n' ' ')"
[ -n "$(find "$XDG_DATA_HOME/keyrings" -type f 2>/dev/null)" ] || xs_fail "the keychain keeps nothing in the session's home"
# The keychain's entry under the program's name and the connection's key, read into the test's
# memory only, so that no file of the session holds the password.
kept="$(secret-tool lookup server ostrevia-quendar user "$user@$socket:$port/$database")" ||
  xs_fail "the keychain has no entry for the program and $user@$socket:$port/$database"
[ "$kept" = "$password" ] || xs_fail "the keychain's entry is not the password typed"
packages_list first "Paquete 7.xls"
grep -E '^[0-9]+ Ostrevia Quendar$|^[0-9]+ Contraseña$' "$seen" &&
  xs_fail "a message appeared on the way: $(cut -d' ' -f2- "$seen" | tr '\n' '|')"
close_program

# --- 2. The next start takes the password from the keychain and asks nothing; the server's rows,
# one of them written since.
colleague 8 || xs_fail "the colleague's second request could not be written"
start
packages_list second "Paquete 7.xls" "Paquete 8.xls"
sleep 1
cp "$seen" "$artifacts/office-windows-second.txt"
grep -E '^[0-9]+ (Ostrevia Quendar|Contraseña)$' "$seen" &&
  xs_fail "a question or message appeared at the second start (in $artifacts/office-windows-second.txt)"
close_program

# --- 3. No keychain on the bus: the start asks for the password before the main window shows,
# typed here; then the server's register.
kill "$keyring_pid"
wait "$keyring_pid" 2>/dev/null || true
for ((n = 0; n < 50; n++)); do
  secrets_on_bus || break
  sleep 0.1
done
secrets_on_bus && xs_fail "the keychain is still on the bus"
: >"$seen"
xs_private_documents
(cd "$XS_TMP/work" && XDG_CONFIG_HOME="$XS_TMP/config" exec "$XS_TMP/bin/ostrevia-quendar") \
  >>"$XS_TMP/program.log" 2>&1 &
pid=$!
xs_track "$pid"
question="$(xs_wait_window '^Contraseña$' "$pid" 30)"
sleep 0.5 # the keyboard is in the question by itself
$tree walk '^Contraseña$' "Aceptar" "Cancelar" || xs_fail "the password's question has a control a screen reader cannot name"
$tree texts '^Contraseña$' >"$XS_TMP/question.txt"
grep -qF "Contraseña del usuario $user en el servidor $socket" "$XS_TMP/question.txt" ||
  xs_fail "the question does not name the user and server: $(tr '\n' '|' <"$XS_TMP/question.txt")"
grep -qF "El llavero del sistema no responde (el servicio de llavero no está en marcha o no contestó)" "$XS_TMP/question.txt" ||
  xs_fail "the question does not say in Spanish why the keychain failed: $(tr '\n' '|' <"$XS_TMP/question.txt")"
xs_type "$password"
xs_key Return
xs_wait_no_window_id "$question" 15
win="$(xs_wait_window "$XS_MAIN_TITLE" "$pid")"
packages_list third "Paquete 7.xls" "Paquete 8.xls"
[ -z "$(leaks)" ] || xs_fail "the password typed at start is written in $(leaks | tr '\n' ' ')"
close_program
echo "real window office checks passed"
