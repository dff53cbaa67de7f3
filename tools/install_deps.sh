#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, skipping those present.
set -euo pipefail

PACKAGES=(
    cmake ninja-build ccache mold g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
    qt6-charts-dev libqt6opengl6-dev qt6-serialport-dev
    libcurl4-openssl-dev libquazip1-qt6-dev libsodium-dev libqrencode-dev libsqlite3-dev
    googletest libgmock-dev libgtest-dev libbenchmark-dev
    postgresql
    python3-pyftpdlib python3-aiosmtpd python3-openpyxl socat
    xvfb xauth xdg-utils
    poppler-utils
    libreoffice-calc python3-uno
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
