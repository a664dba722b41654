#!/bin/sh
# The README's stills of the show in a screen of another size: a private X server (Xvfb) of each
# size, the show drawing into its root window as a screensaver would (--root), and one frame of
# the screen grabbed with ffmpeg's x11grab once the flight has begun. Needs xvfb and ffmpeg.
# Usage: make-window-stills.sh SHOW DOCS-DIR
set -eu
show="$1"
docs="$2"
scratch="$(mktemp -d)"
server=""
trap 'if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; fi; rm -rf "$scratch"' EXIT

# still WIDTH HEIGHT FILE [OPTION...]: the flight at 8 s of a show that plays itself.
still() {
  width="$1" height="$2" file="$3"
  shift 3
  mkfifo "$scratch/displayfd"
  Xvfb -screen 0 "${width}x${height}x24" -nolisten tcp -displayfd 3 3> "$scratch/displayfd" \
    > /dev/null 2>&1 &
  server=$!
  read -r number < "$scratch/displayfd"
  rm "$scratch/displayfd"
  DISPLAY=":$number" "$show" --root --seed 32 --clock 12:00:00.00 "$@" &
  player=$!
  sleep 8
  ffmpeg -loglevel error -y -f x11grab -video_size "${width}x${height}" -i ":$number" \
    -frames:v 1 "$docs/$file"
  kill "$player"
  wait "$player" || true
  kill "$server"
  wait "$server" 2> /dev/null || true
  server=""
  echo "$docs/$file: ${width}x${height}, $*"
}

still 1920 1080 screen-1920x1080-scale-1.png --scale 1
still 1024 768 screen-1024x768-fill.png --fill
