#!/usr/bin/env bash
# Installs the Debian packages a step needs, only those that are missing.
# Usage: scripts/deps.sh build|test|fixtures
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
            libquazip1-qt6-dev libgtest-dev libgmock-dev libbenchmark-dev
            fonts-liberation2 libqt6sql6-sqlite libqt6sql6-psql qtkeychain-qt6-dev)
# libgsf checks the program's compound files in the tests; the program does not use it. The
# register's tests start a throwaway PostgreSQL server of their own (pg_trgm is in the contrib); the
# shared office's window test keeps the password in a real keychain (gnome-keyring, read back with
# secret-tool).
test_pkgs=("${build_pkgs[@]}" postgresql-15 postgresql-contrib libgsf-1-dev libglib2.0-dev clang clang-format clang-tidy libclang-rt-14-dev xvfb xauth
           xdotool x11-utils
           imagemagick openbox dpkg-dev file desktop-file-utils poppler-utils
           libreoffice-calc-nogui python3-uno gnumeric python3-xlrd python3-xlwt
           python3-pyatspi at-spi2-core dbus-x11 strace python3-xlib
           gnome-keyring libsecret-tools)
fixture_pkgs=("${test_pkgs[@]}" libapache-poi-java default-jre-headless)

case "${1:-build}" in
  build) wanted=("${build_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  fixtures) wanted=("${fixture_pkgs[@]}") ;;
  *) echo "usage: $0 build|test|fixtures" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo_cmd=(sudo); else
    echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
