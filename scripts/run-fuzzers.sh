#!/bin/sh
# Runs each named libFuzzer target of a fuzz build for a number of seconds, starting from a
# scratch copy of its committed seed corpus and regression inputs (so the committed corpus never
# grows by itself). Usage: run-fuzzers.sh BUILD_DIR SECONDS NAME...
# A crash input is written to BUILD_DIR/crashes/NAME/; the script then fails.
set -eu
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for name in "$@"; do
  work="$build/fuzz-work/$name"
  crashes="$build/crashes/$name"
  rm -rf "$work"
  mkdir -p "$work" "$crashes"
  cp "$here/fuzz/corpus/$name/"* "$work/" 2>/dev/null || true
  cp "$here/fuzz/regressions/$name/"* "$work/" 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  if ! "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$crashes/" -rss_limit_mb=2048 -timeout=30 "$work" \
      > "$build/fuzz-$name.log" 2>&1; then
    echo "fuzzer $name failed; see $build/fuzz-$name.log and $crashes/" >&2
    tail -n 40 "$build/fuzz-$name.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$name.log" |
    sed "s/^/  $name /" || true
done
exit $status
