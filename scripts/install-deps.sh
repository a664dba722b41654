#!/bin/sh
# Installs the Debian packages a task needs; only missing packages are installed, with apt-get
# (through sudo when not root). The task is the first argument:
#   run    build and play the show (the default)
#   test   run, plus what the tests need: GoogleTest, Xvfb and xdotool, the real programs the
#          show lives in (the xscreensaver daemon, the openbox window manager), the web page's
#          tools and the manual pages' and validators' tools (the install test checks what it
#          installs), ffmpeg for the video tests, and giflib and gifsicle, the GIF tests' two
#          decoders, and PulseAudio with its tools (the page's sound is recorded from a null sink)
#   web    the web page: emscripten and terser (which makes its scripts small), and Chromium with
#          playwright-core (from npm) for its test
#   fuzz   clang with its fuzzer and sanitizer runtime
#   bench  Google Benchmark and OpenCV, the benchmarks' peers, and gifsicle, the GIF size peer
#   video  ffmpeg, which the capture tool's --video runs
#   lint   clang++, clang-format and clang-tidy (`make lint`)
#   package  run, plus the Debian packaging tools and lintian (`make deb`)
set -eu

RUN="cmake make g++ pkg-config gzip libsdl2-dev libpng-dev console-data"
TEST="libgtest-dev libgmock-dev libx11-dev xvfb xdotool libgif-dev gifsicle xscreensaver openbox"
# The page's tests run it in Firefox ESR and in WebKitGTK (WebKitWebDriver and its MiniBrowser) too.
TEST="$TEST firefox-esr webkit2gtk-driver"
# The page's sound test plays into PulseAudio's null sink and records it (parec).
TEST="$TEST pulseaudio pulseaudio-utils"
WEB="emscripten chromium terser"
# Node.js and npm may come from elsewhere than Debian; Debian's are added only when absent.
command -v node > /dev/null 2>&1 || WEB="$WEB nodejs"
command -v npm > /dev/null 2>&1 || WEB="$WEB npm"
# libclang-rt-14-dev is only a recommendation of clang's, and recommendations are not installed.
FUZZ="clang libclang-rt-14-dev"
BENCH="libbenchmark-dev libopencv-dev gifsicle"
VIDEO="ffmpeg"
LINT="clang clang-format clang-tidy"
# The install test builds the manual pages and validates what it installs; `make deb` adds the
# package tools.
INSTALL_CHECK="scdoc groff-base desktop-file-utils appstream"
PACKAGE="$INSTALL_CHECK debhelper dpkg-dev fakeroot lintian"

task="${1:-run}"
case "$task" in
  run) wanted="$RUN" ;;
  test) wanted="$RUN $TEST $WEB $INSTALL_CHECK $VIDEO" ;;
  web) wanted="$RUN $WEB" ;;
  fuzz) wanted="$RUN $FUZZ" ;;
  bench) wanted="$RUN $BENCH" ;;
  video) wanted="$RUN $VIDEO" ;;
  package) wanted="$RUN $PACKAGE" ;;
  lint) wanted="$RUN $TEST $LINT" ;;
  *) echo "install-deps.sh: unknown task \"$task\" (run, test, web, fuzz, bench, video, lint or package)" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  # Another install running at the same time holds dpkg's lock: wait for it rather than fail.
  wait_lock="-o DPkg::Lock::Timeout=600"
  $SUDO apt-get $wait_lock update -qq
  # console-data asks for a keymap on install; the show needs only its fonts.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get $wait_lock install -y -qq --no-install-recommends $missing
fi

# The page's tests drive Chromium with playwright-core and Firefox with puppeteer-core, and judge
# the page with axe-core and Lighthouse (`make audit`), pinned in tests/web/package-lock.json and installed into
# tests/web/node_modules (none of them downloads a browser of its own).
if [ "$task" = test ] || [ "$task" = web ]; then
  web_test="$(dirname "$0")/../tests/web"
  for module in playwright-core puppeteer-core axe-core lighthouse webvtt-parser node-webvtt; do
    if [ ! -f "$web_test/node_modules/$module/package.json" ]; then
      echo "Installing the page's test tools into tests/web/node_modules"
      npm ci --prefix "$web_test" --no-audit --no-fund --loglevel=error
      break
    fi
  done
fi
