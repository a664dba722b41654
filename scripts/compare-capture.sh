#!/bin/sh
# Runs two builds of the capture tool over the same key scripts, seeds and start clocks (one run
# across midnight) and compares every file they write: the trace, WAV and shots byte for byte,
# the GIF by what it shows (each frame's decoded pixels, when it starts and when the last one
# ends), so that an encoder that packs the same animation otherwise still compares equal.
# A change that only makes the show faster leaves them identical. Needs ffmpeg and gifsicle.
#   scripts/compare-capture.sh REFERENCE_TOOL TOOL
# Exit status: 0 identical, 1 a file differs or a run's exit status does, 2 bad arguments.
set -eu

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: scripts/compare-capture.sh REFERENCE_TOOL TOOL (two capture tools)" >&2
  exit 2
fi
for program in ffmpeg gifsicle; do
  if ! command -v "$program" > /dev/null; then
    echo "scripts/compare-capture.sh: $program is needed to compare GIFs" >&2
    exit 2
  fi
done
reference=$1
tool=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-capture.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# One case a line: a name, then the capture tool's arguments besides its outputs.
cases='whole-show --keys "1:Esc 25:Esc"
docs-show --seed 7 --keys "4:Esc 14:Esc"
credit-in-flight --seed 12345 --keys "2:Esc 6:Right 8:Left 9:? 12:x 20:Esc"
credit-in-walk --seed -9 --keys "1:Esc 5:Esc 9:? 11:Enter"
midnight --clock 23:59:58.50 --seed 3 --keys "3:Esc 12:Esc 16:Up"
no-keys --until 40
window --seed 99 --keys "2:Esc 9:Esc" --from 5 --until 20
full-buffer --keys "1:a 1:b 1:c 1:d 1:e 1:f 1:g 1:h 1:i 1:j 1:k 1:l 1:m 1:n 1:o 1:p 1:q 3:Esc 8:Esc"'

# What a GIF shows, one line per change of picture: its start in centiseconds and the MD5 of its
# decoded pixels (frames that repeat the picture before are left out, as a viewer cannot see
# them), then when the last frame ends. Nothing when the file does not decode.
shown() {
  ffmpeg -nostdin -v error -i "$1" -fps_mode passthrough -f framemd5 - 2> /dev/null |
    awk -F', *' '!/^#/ && $6 != last { print $2, $6; last = $6 }'
  gifsicle --info "$1" 2> /dev/null | awk '
    { for (i = 1; i < NF; i++) if ($i == "delay") { sub("s", "", $(i + 1)); t += $(i + 1) } }
    END { printf "ends %.2f\n", t }'
}

# Whether two files are the same: by what they show for a GIF, byte for byte otherwise.
same() {
  if [ ! -e "$1" ] || [ ! -e "$2" ]; then return 1; fi
  case $1 in
    *.gif) [ "$(shown "$1")" = "$(shown "$2")" ] ;;
    *) cmp -s "$1" "$2" ;;
  esac
}

status=0
echo "$cases" | while read -r name args; do
  for side in reference tool; do
    dir=$work/$name/$side
    mkdir -p "$dir"
    eval "set -- $args"
    if [ "$side" = reference ]; then run=$reference; else run=$tool; fi
    code=0
    "$run" "$@" --trace "$dir/trace.jsonl" --gif "$dir/show.gif" --wav "$dir/show.wav" \
      --shot "3:$dir/at3.png" --shot "end:$dir/end.png" > /dev/null 2>&1 || code=$?
    echo "$code" > "$dir/status"
  done
  for file in status trace.jsonl show.gif show.wav at3.png end.png; do
    a=$work/$name/reference/$file
    b=$work/$name/tool/$file
    if [ -e "$a" ] || [ -e "$b" ]; then
      if ! same "$a" "$b"; then
        echo "$name: $file differs"
        echo differs > "$work/failed"
      fi
    fi
  done
  echo "$name: compared"
done
if [ -e "$work/failed" ]; then status=1; fi
exit $status
