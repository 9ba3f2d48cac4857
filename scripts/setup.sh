#!/usr/bin/env bash
# Installs what building, running and testing TESK need on Debian 12. Idempotent: packages
# already present are not fetched again.
set -euo pipefail

packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev googletest
          g++-mingw-w64-i686 binutils-mingw-w64-i686
          wine wine32 wine64 xvfb xauth x11-utils imagemagick)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  missing+=(i386-architecture)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${packages[@]}"
