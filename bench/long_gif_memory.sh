#!/bin/sh
# Peak memory of the GIF recorder over long recordings: a 900 s GIF through the capture tool (the
# show waits on its opening without keys, to the tool's limit) and GIFs of 900 s and 3600 s
# through drelvanomira-long-gif, each under /usr/bin/time -v.
# Usage: bench/long_gif_memory.sh [BUILD]   (default ./build; builds drelvanomira-long-gif)
set -eu
build=${1:-build}
cmake --build "$build" -j3 --target drelvanomira-capture drelvanomira-long-gif > /dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
peak() {
  label=$1
  shift
  /usr/bin/time -v "$@" 2> "$dir/time" > /dev/null || true
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time")
  cpu=$(sed -n 's/.*User time (seconds): //p' "$dir/time")
  size=$(wc -c < "$dir/out.gif")
  printf '%s: peak %s KB, %s s CPU, %s bytes\n' "$label" "$kb" "$cpu" "$size"
  rm -f "$dir/out.gif"
}
peak "capture tool, 900 s" "$build/app/drelvanomira-capture" --gif "$dir/out.gif"
peak "long GIF, 900 s" "$build/bench/drelvanomira-long-gif" 900 "$dir/out.gif"
peak "long GIF, 3600 s" "$build/bench/drelvanomira-long-gif" 3600 "$dir/out.gif"
