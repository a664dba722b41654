#!/bin/sh
# Regenerates the README's pictures: a short animated GIF of each act under docs/, recorded
# headless by the capture tool. The act times come from a trace of the same run (the same keys
# give the same show), so the windows follow the show when its pace changes.
# The capture tool writes each file whole or not at all; the GIFs are recorded into a folder
# of their own beside the targets and moved into place together only when every one is made, so
# a failed or interrupted run leaves docs/ as it was.
# Usage: scripts/make-docs.sh CAPTURE_TOOL [DOCS_DIR]
set -eu

tool=${1:?usage: scripts/make-docs.sh CAPTURE_TOOL [DOCS_DIR]}
out=${2:-docs}
# Esc in the opening plays the siren; Esc in the flight starts the walk, which ends with the
# closing line and its 3 s wait.
keys="4:Esc 14:Esc"

mkdir -p "$out"
work=$(mktemp -d "$out/.make-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
trace="$work/show.jsonl"
"$tool" --keys "$keys" --trace "$trace"

# The show time (seconds) at which act $1 begins.
act() {
  t=$(sed -n "s/^{\"t\":\([0-9.]*\),\"ev\":\"act\",\"name\":\"$1\"}\$/\1/p" "$trace" | head -n 1)
  if [ -z "$t" ]; then
    echo "make-docs: the trace has no \"$1\" act" >&2
    exit 1
  fi
  echo "$t"
}

# record NAME ACT FROM UNTIL: NAME.gif from ACT+FROM to ACT+UNTIL seconds, in the work folder.
record() {
  start=$(act "$2")
  from=$(awk -v a="$start" -v d="$3" 'BEGIN { t = a + d; if (t < 0) t = 0; printf "%.3f", t }')
  until=$(awk -v a="$start" -v d="$4" 'BEGIN { printf "%.3f", a + d }')
  "$tool" --keys "$keys" --from "$from" --until "$until" --gif "$work/$1.gif"
  echo "$out/$1.gif: $from s to $until s, $(wc -c < "$work/$1.gif") bytes"
}

record opening opening 0.5 3.0  # the picture with its flashing skulls and the ticker
record flight flight 1.0 4.0    # the saucer over the landscape, the villagers, the eyes
record walk walker 1.0 4.0      # the walker trotting across the ground
record closing closing -1.0 3.0 # the end of the walk, the closing line and its wait

# Every picture is made: each takes its target's place by a rename in the same folder.
for name in opening flight walk closing; do
  mv -f "$work/$name.gif" "$out/$name.gif"
done
