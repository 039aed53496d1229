#!/usr/bin/env bash
# Installs the Debian 12 packages the module needs to build, test and run.
# Only what is missing is installed; a machine that has everything is left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libgl-dev qt6-translations-l10n
  qt6-charts-dev libqt6opengl6-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev libsqliteodbc   # libsqliteodbc: the ODBC driver "SQLite3" of the ODBC tests
  libxlsxwriter-dev                     # the preview saves Excel workbooks with it
  fonts-liberation2 poppler-utils
  xvfb xauth openbox x11-utils libxcb1-dev   # openbox: the window manager of the tests that need one
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done

# node and npm run the Oracle grammar test: Debian's nodejs and npm, unless the installed nodejs
# package carries npm itself (NodeSource's does, and conflicts with Debian's npm: installing
# that would remove it).
if ! installed nodejs; then
  missing+=(nodejs)
fi
if ! installed npm && ! dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
