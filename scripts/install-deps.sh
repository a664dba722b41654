#!/bin/sh
# Installs the Debian packages a task needs; only missing packages are installed, with apt-get
# (through sudo when not root). The task is the first argument:
#   run    build and play the show (the default)
#   test   run, plus what the tests need: GoogleTest, Xvfb and xdotool, the real programs the
#          show lives in (the xscreensaver daemon, the openbox window manager, the weston
#          compositor with its XWayland), the web page's tools and the manual pages' and
#          validators' tools (the install test checks what it installs), ffmpeg for the video
#          tests, giflib and gifsicle, the GIF tests' two decoders, and PulseAudio with its tools
#          (the page's sound is recorded from a null sink)
#   web    the web page: emscripten and terser (which makes its scripts small), and Chromium with
#          playwright-core (from npm) for its test
#   fuzz   clang with its fuzzer and sanitizer runtime
#   bench  Google Benchmark and OpenCV, the benchmarks' peers, and gifsicle, the GIF size peer
#   video  ffmpeg, which the capture tool's --video runs
#   lint   clang++, clang-format and clang-tidy (`make lint`)
#   package  run, plus the Debian packaging tools and lintian (`make deb`)
#   bare-root  debootstrap, which builds the clean Debian 12 root `make bare-root-test` runs in
set -eu

# The desktop host links SDL2 and, for its own window and presenting, X11 and Xext.
RUN="cmake make g++ pkg-config gzip libsdl2-dev libx11-dev libxext-dev libpng-dev console-data"
TEST="libgtest-dev libgmock-dev xvfb xdotool x11-utils libgif-dev gifsicle xscreensaver openbox"
# The Wayland test runs the player in weston, headless, through its XWayland.
TEST="$TEST weston xwayland"
# The page's tests run it in Firefox ESR and in WebKitGTK (WebKitWebDriver and its MiniBrowser) too.
TEST="$TEST firefox-esr webkit2gtk-driver"
# The page's sound test plays into PulseAudio's null sink and records it (parec).
TEST="$TEST pulseaudio pulseaudio-utils"
WEB="emscripten chromium terser"
# Debian's nodejs and npm (Node 18 and npm 9 on Debian 12) run the page's test tools. A Node.js
# with its own npm from elsewhere, when already there, is used as it is: Debian's npm could not
# be installed beside it.
command -v node > /dev/null 2>&1 || WEB="$WEB nodejs"
command -v npm > /dev/null 2>&1 || WEB="$WEB npm"
# The oldest Node.js that every tool pinned in tests/web/package-lock.json runs on.
NODE_NEEDED=18.16
# libclang-rt-14-dev is only a recommendation of clang's, and recommendations are not installed.
FUZZ="clang libclang-rt-14-dev"
BENCH="libbenchmark-dev libopencv-dev gifsicle"
VIDEO="ffmpeg"
LINT="clang clang-format clang-tidy"
# The install test builds the manual pages and validates what it installs; `make deb` adds the
# package tools.
INSTALL_CHECK="scdoc groff-base desktop-file-utils appstream"
PACKAGE="$INSTALL_CHECK debhelper dpkg-dev fakeroot lintian"
BARE_ROOT="debootstrap"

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
  bare-root) wanted="$BARE_ROOT" ;;
  *) echo "install-deps.sh: unknown task \"$task\" (run, test, web, fuzz, bench, video, lint, package or bare-root)" >&2; exit 2 ;;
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
  # sudo resets the environment, so the front end is set inside it, with env.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get $wait_lock install -y -qq --no-install-recommends $missing
fi

# The page's tests drive Chromium with playwright-core, Firefox with puppeteer-core, and judge the
# page with axe-core and Lighthouse (`make audit`), pinned in tests/web/package-lock.json and installed into
# tests/web/node_modules (none of them downloads a browser of its own).
if [ "$task" = test ] || [ "$task" = web ]; then
  web_test="$(dirname "$0")/../tests/web"
  node_version="$(node -p process.versions.node)"
  if [ "$(printf '%s\n%s\n' "$NODE_NEEDED" "$node_version" | sort -V | head -1)" != "$NODE_NEEDED" ]; then
    echo "install-deps.sh: the page's test tools need Node.js $NODE_NEEDED or newer; $(command -v node) is $node_version" >&2
    exit 1
  fi
  # Installed again when the lock file changed since (npm keeps its own copy in node_modules).
  installed="$web_test/node_modules/.package-lock.json"
  stale=""
  [ -f "$installed" ] && [ ! "$web_test/package-lock.json" -nt "$installed" ] || stale=yes
  for module in playwright-core puppeteer-core axe-core lighthouse webvtt-parser node-webvtt; do
    [ -f "$web_test/node_modules/$module/package.json" ] || stale=yes
  done
  if [ -n "$stale" ]; then
    echo "Installing the page's test tools into tests/web/node_modules"
    npm ci --prefix "$web_test" --no-audit --no-fund --loglevel=error
  fi
fi
