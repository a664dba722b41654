#!/bin/sh
# Installs the Debian packages the show needs to build, run and be tested.
# Only missing packages are installed; apt-get runs through sudo when not root.
set -eu

PACKAGES="cmake make g++ pkg-config gzip libsdl2-dev libpng-dev libgif-dev libx11-dev \
libgtest-dev libgmock-dev libbenchmark-dev console-data xvfb xdotool \
clang libclang-rt-14-dev"

# The web page: built with emscripten, tested in Chromium driven by Playwright (from npm, below).
WEB_PACKAGES="emscripten chromium"
# Node.js and npm may come from elsewhere than Debian; Debian's are added only when absent.
command -v node > /dev/null 2>&1 || WEB_PACKAGES="$WEB_PACKAGES nodejs"
command -v npm > /dev/null 2>&1 || WEB_PACKAGES="$WEB_PACKAGES npm"

# The benchmarks' peers (`make bench`, which runs this script with the argument "bench"): not
# needed to build, run or test the show, so not installed otherwise.
BENCH_PACKAGES="libopencv-dev"
WANTED_BENCH=""
[ "${1:-}" = "bench" ] && WANTED_BENCH="$BENCH_PACKAGES"

missing=""
for p in $PACKAGES $WEB_PACKAGES $WANTED_BENCH; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  # console-data asks for a keymap on install; the show needs only its fonts.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# The page's test drives Chromium with playwright-core, pinned in tests/web/package-lock.json and
# installed into tests/web/node_modules (it never downloads a browser of its own).
web_test="$(dirname "$0")/../tests/web"
if [ ! -f "$web_test/node_modules/playwright-core/package.json" ]; then
  echo "Installing playwright-core into tests/web/node_modules"
  npm ci --prefix "$web_test" --no-audit --no-fund --loglevel=error
fi
