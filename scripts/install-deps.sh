#!/bin/sh
# Installs the Debian packages the show needs to build, run and be tested.
# Only missing packages are installed; apt-get runs through sudo when not root.
set -eu

PACKAGES="cmake make g++ pkg-config gzip libsdl2-dev libpng-dev libgif-dev libx11-dev \
libgtest-dev libgmock-dev libbenchmark-dev console-data xvfb xdotool"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
# console-data asks for a keymap on install; the show needs only its fonts.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
