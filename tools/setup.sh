#!/bin/bash
# Installs what the build and the tests need from Debian. Idempotent, and quick
# when everything is already there: apt runs only for missing packages.
set -euo pipefail

packages=(
    cmake make g++ ninja-build ccache
    clang libclang-rt-14-dev
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    wine wine32:i386 wine64 fonts-wine
    xvfb xauth x11-utils imagemagick fonts-dejavu-core
    nsis googletest libbenchmark-dev
    gmic python3-opencv
    libvips-dev libvips-tools
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    $sudo apt-get update -qq
elif [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v lock)" ] ||
     ! apt-cache show wine32:i386 >/dev/null 2>&1; then
    $sudo apt-get update -qq
fi
if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    # The package lists may be stale on a machine kept from an earlier session.
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
