#!/bin/sh
# Installs the build into a scratch DESTDIR and checks what arrives: the file list against
# expected-files.txt, the xscreensaver hack's link, the validators Debian ships (desktop-file-
# validate, appstreamcli, groff) on the installed files, the capture tool's --help and a frame
# it renders, and that the completion and the manual page name the options --help names.
# The metainfo's release and the manual pages carry project()'s version.
# Usage: install_test.sh BUILD EXPECTED-LIST VERSION. Exit status 0 when every check passes.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
build="$1"
expected="$2"
version="$3"
failures=0
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
install_into "$build" "$root"
usr="$root/usr"

list_files "$root" > "$scratch/installed"
compare_lists "$expected" "$scratch/installed" "cmake --install"

# The hack is the show itself, by a relative link that stays inside the installed tree.
link="$(readlink "$usr/libexec/xscreensaver/drelvanomira" || true)"
case "$link" in
  /*) fail "libexec/xscreensaver/drelvanomira links to an absolute path ($link)" ;;
esac
[ "$(readlink -f "$usr/libexec/xscreensaver/drelvanomira")" = "$(readlink -f "$usr/bin/drelvanomira")" ] ||
  fail "libexec/xscreensaver/drelvanomira is not the installed bin/drelvanomira ($link)"

id=lt.drelvanomira.Drelvanomira
out="$(desktop-file-validate "$usr/share/applications/$id.desktop" 2>&1)" ||
  fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
# Shells match the show's window to its menu entry by the class the window carries.
grep -qx "StartupWMClass=drelvanomira" "$usr/share/applications/$id.desktop" ||
  fail "the desktop entry names no StartupWMClass=drelvanomira"

# The xscreensaver settings: options in the bundled configs' -- form, the heading's "Written by"
# line, and every command line the dialog can write taken by the program (without a display it
# then ends with status 1 for want of one, never 2 for a bad option).
config="$usr/share/xscreensaver/config/drelvanomira.xml"
if grep -E 'arg(-set)?="-[a-z]' "$config" > "$scratch/single-dash"; then
  fail "the xscreensaver config passes single-dash options: $(cat "$scratch/single-dash")"
fi
grep -Eq '^Written by .+; [0-9]{4}\.$' "$config" || fail "the xscreensaver config's description has no \"Written by ...; YEAR.\" line"
sed -n 's/.*arg\(-set\)\{0,1\}="\([^"]*\)".*/\2/p' "$config" | sed 's/%/3/' > "$scratch/config-args"
[ "$(wc -l < "$scratch/config-args")" -ge 3 ] || fail "the xscreensaver config's arguments were not found"
while read -r words; do
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u XSCREENSAVER_WINDOW timeout 20 "$usr/bin/drelvanomira" --root $words \
    > "$scratch/config-run" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "drelvanomira --root $words (from the xscreensaver config) exited with $status: $(head -1 "$scratch/config-run")"
done < "$scratch/config-args"

if ! out="$(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" 2>&1)"; then
  echo "$out" >&2
  fail "appstreamcli validate failed"
fi
if echo "$out" | grep -E '^(E|W|I):' > /dev/null; then
  echo "$out" >&2
  fail "appstreamcli validate reported errors, warnings or infos"
fi

for page in man6/drelvanomira.6 man1/drelvanomira-capture.1; do
  out="$(LC_ALL=C.UTF-8 groff -ww -z -man "$usr/share/man/$page" 2>&1)" || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff -ww on $page: $out"
  # Set narrow, as a terminal would: no word (a path, an option) is broken with a hyphen.
  broken="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=60n "$usr/share/man/$page" 2>&1 | grep -c '‐$' || true)"
  [ "$broken" -eq 0 ] || fail "$page hyphenates $broken words at line ends"
done

grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's release is not $version"
for page in man6/drelvanomira.6 man1/drelvanomira-capture.1; do
  grep -q "^\.TH .*\"Drelvanomira $version\"" "$usr/share/man/$page" ||
    fail "$page does not carry the version $version"
done

capture="$usr/bin/drelvanomira-capture"
if "$capture" --help > "$scratch/capture-help" 2>&1; then
  head -1 "$scratch/capture-help" | grep -q '^usage: drelvanomira-capture' ||
    fail "drelvanomira-capture --help does not begin with its usage"
  complete_words "$usr/share/bash-completion/completions/drelvanomira-capture" \
    drelvanomira-capture -- > "$scratch/capture-completion"
  same_options "$scratch/capture-help" "$scratch/capture-completion" "the capture tool's completion"
  same_options "$scratch/capture-help" "$usr/share/man/man1/drelvanomira-capture.1" \
    "the capture tool's manual page"
else
  fail "drelvanomira-capture --help exited with $?"
fi
renders_frame "$capture" "$scratch"

# The completion offers the options that start with what is typed, and values where they are few.
while IFS='|' read -r file words want; do
  # shellcheck disable=SC2086
  got="$(complete_words "$usr/share/bash-completion/completions/$file" $words | tr '\n' ' ')"
  [ "$got" = "$want " ] || fail "completing \"$words\" gives \"$got\", not \"$want\""
done <<'CASES'
drelvanomira|drelvanomira --sc|--scale
drelvanomira|drelvanomira --scale 1|1
drelvanomira|drelvanomira -volume 10|100
drelvanomira|drelvanomira --w|--window-id
drelvanomira-capture|drelvanomira-capture --gif-|--gif-min-delay
drelvanomira-capture|drelvanomira-capture --v|--version --video
CASES

[ "$failures" -eq 0 ] || exit 1
echo "install: $(wc -l < "$scratch/installed") files as expected; validators, --help and a frame pass"
