#!/bin/sh
# The installed programs' --version and --help: each prints its name and the build's version
# (drelvanomira VERSION) or its usage and exits 0 without opening a window, and the desktop
# show's completion and manual page name the options its --help names.
# Usage: player_test.sh BUILD VERSION. Exit status 0 when every check passes.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
build="$1"
version="$2"
failures=0
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
install_into "$build" "$root"
usr="$root/usr"

# Without a display, so that a program that ignored the option could not open a window and play.
no_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$@"
}

for program in drelvanomira drelvanomira-capture; do
  status=0
  out="$(no_display "$usr/bin/$program" --version 2>&1)" || status=$?
  [ "$status" -eq 0 ] || fail "$program --version exited with $status: $out"
  [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\", not \"$program $version\""
done

status=0
no_display "$usr/bin/drelvanomira" --help > "$scratch/help" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  grep -q '^usage: drelvanomira' "$scratch/help" || fail "drelvanomira --help shows no usage line"
  complete_words "$usr/share/bash-completion/completions/drelvanomira" drelvanomira -- \
    > "$scratch/completion"
  same_options "$scratch/help" "$scratch/completion" "the show's completion"
  same_options "$scratch/help" "$usr/share/man/man6/drelvanomira.6" "the show's manual page"
else
  fail "drelvanomira --help exited with $status: $(head -2 "$scratch/help")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "player: --version and --help of both programs pass"
