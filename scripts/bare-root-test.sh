#!/bin/sh
# The README's set-up tried as a new user would, on a clean Debian 12: debootstrap builds a
# minbase bookworm root from this machine's own Debian sources, with only git, make, sudo and
# ca-certificates; a normal user with sudo gets a clean clone of this tree's HEAD and runs, in it,
#   make run      (no display there: it must build everything and fail only when the show plays)
#   make test     (every test, with Debian's own Node and npm)
#   cmake --install build --prefix ~/.local
# then the installed --version, manual pages and menu entry are checked. Any step failing fails.
# Usage (as root): bare-root-test.sh [DIR [JOBS]]. The root is DIR/root (default build/bare-root),
# built anew each run and left there for a look afterwards; whatever happens, everything mounted
# into it is unmounted on the way out. Its log is DIR/log.
set -eu

top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$top/build/bare-root}"
jobs="${2:-2}"
user=newcomer

if [ "$(id -u)" -ne 0 ]; then
  echo "bare-root-test.sh: needs root (debootstrap and chroot)" >&2
  exit 2
fi
command -v debootstrap > /dev/null || {
  echo "bare-root-test.sh: debootstrap is missing (sh scripts/install-deps.sh bare-root)" >&2
  exit 2
}

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
root="$dir/root"
log="$dir/log"
: > "$log"

# Everything mounted below $root, innermost first. Run on every exit, so that a failed or
# interrupted run leaves no mount of the host's behind.
unmount_all() {
  for m in $(awk -v r="$root" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r); do
    umount "$m" 2> /dev/null || umount -l "$m"
  done
}
finish() {
  status=$?
  unmount_all
  if [ "$status" -ne 0 ]; then
    echo "bare-root-test.sh: failed; the whole log is $log" >&2
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

step() {
  echo "== $*" | tee -a "$log"
}
fail() {
  echo "bare-root-test.sh: $*" >&2
  exit 1
}

# The Debian sources of this machine (one-line and deb822 files): "URI SUITE" for each bookworm
# suite of the debian and debian-security archives. Other archives on the machine (a newer Node
# from elsewhere, say) are left out, as a clean Debian 12 does not have them.
debian_sources() {
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources)
        awk '
          function flush() { n = split(uris, u, " "); m = split(suites, s, " ")
                             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j]
                             uris = ""; suites = "" }
          /^[ \t]*$/ { flush(); next }
          /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
          /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
          END { flush() }' "$f" ;;
      *) awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++
                            print $i, $(i + 1) }' "$f" ;;
    esac
  done | awk '$1 ~ /\/debian(-security)?\/?$/ && $2 ~ /^bookworm(-updates|-security)?$/' | sort -u
}
sources="$(debian_sources)"
mirror="$(echo "$sources" | awk '$2 == "bookworm" { print $1; exit }')"
[ -n "$mirror" ] || fail "no bookworm suite of a Debian archive in /etc/apt/sources.list*"

started="$(date +%s)"
step "debootstrap --variant=minbase bookworm from $mirror"
unmount_all
rm -rf "$root"
debootstrap --variant=minbase --include=git,make,sudo,ca-certificates bookworm "$root" "$mirror" \
  >> "$log" 2>&1 || fail "debootstrap failed"
echo "$sources" | awk '{ print "deb " $1 " " $2 " main" }' > "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The network is this machine's: the certificate authorities it trusts locally (a proxy's, say)
# are trusted in the root too, or npm could reach no registry from it.
if ls /usr/local/share/ca-certificates/*.crt > /dev/null 2>&1; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >> "$log" 2>&1
fi
base_packages="$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii')"

# Only what programs expect of a running system; nothing of the host's is bound in.
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

step "a user with sudo, and a clean clone of $(git -C "$top" rev-parse --short HEAD)"
chroot "$root" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL) NOPASSWD: ALL" > "$root/etc/sudoers.d/$user"
chmod 0440 "$root/etc/sudoers.d/$user"
home="/home/$user"
git clone --quiet --no-local "$top" "$root$home/drelvanomira" >> "$log" 2>&1
chroot "$root" chown -R "$user:$user" "$home"

# A command as the user, in the clone, with a login's plain environment: no display, no sound.
as_user() {
  chroot "$root" runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 TERM=dumb \
    sh -c "cd ~/drelvanomira && $1"
}
# Runs a step as the user, its output into the log and into $dir/STEP.out.
run_step() {
  name="$1"
  shift
  status=0
  as_user "$*" > "$dir/$name.out" 2>&1 || status=$?
  cat "$dir/$name.out" >> "$log"
  return "$status"
}
# apt-get under sudo kept the noninteractive front end: debconf asked nothing and fell back to nothing.
check_quiet_debconf() {
  if grep -Eq '^debconf: (unable to initialize frontend|falling back to frontend)' "$dir/$1.out"; then
    fail "$1: debconf fell back to another front end: $(grep -m1 '^debconf: unable' "$dir/$1.out")"
  fi
}

step "make run JOBS=$jobs (no display)"
t0="$(date +%s)"
status=0
run_step run make run "JOBS=$jobs" || status=$?
run_seconds=$(($(date +%s) - t0))
# The show was built and started: the only failure is the player's, for want of a display.
[ "$status" -ne 0 ] || fail "make run passed without a display"
grep -q '^\./build/app/drelvanomira$' "$dir/run.out" || fail "make run failed before playing: $(tail -3 "$dir/run.out")"
grep -Eq '^make: \*\*\* \[Makefile:[0-9]+: run\] Error 1$' "$dir/run.out" ||
  fail "make run did not fail at playing: $(tail -3 "$dir/run.out")"
for program in drelvanomira drelvanomira-capture; do
  as_user "test -x build/app/$program" || fail "make run built no build/app/$program"
done
check_quiet_debconf run
# `make run` installs no scdoc, so the install would have no manual pages: it says so in one line.
[ "$(grep -c 'scdoc' "$dir/run.out")" -eq 1 ] || fail "make run did not say once that scdoc is missing"
run_packages="$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii')"

step "make test JOBS=$jobs"
t0="$(date +%s)"
run_step test make test "JOBS=$jobs" || fail "make test failed: $(tail -5 "$dir/test.out")"
test_seconds=$(($(date +%s) - t0))
check_quiet_debconf test
tests_line="$(grep -E 'tests passed, 0 tests failed out of [0-9]+' "$dir/test.out" | tail -1)"
[ -n "$tests_line" ] || fail "make test printed no CTest summary"
node_version="$(as_user 'node --version')"
npm_version="$(as_user 'npm --version')"
case "$(chroot "$root" dpkg-query -W -f='${Status}' nodejs 2> /dev/null)" in
  *"install ok installed") ;;
  *) fail "node is not Debian's nodejs package" ;;
esac
test_packages="$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii')"

step "cmake --install build --prefix ~/.local"
run_step install 'cmake --install build --prefix ~/.local' || fail "cmake --install failed: $(tail -3 "$dir/install.out")"
version="$(sed -n 's/^project([^)]* VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt" | head -1)"
out="$(as_user '~/.local/bin/drelvanomira --version')" || fail "~/.local/bin/drelvanomira --version failed: $out"
case "$out" in
  *"$version"*) ;;
  *) fail "~/.local/bin/drelvanomira --version says \"$out\", not $version" ;;
esac
local_root="$root$home/.local"
for page in man6/drelvanomira.6 man1/drelvanomira-capture.1; do
  [ -f "$local_root/share/man/$page" ] || fail "no manual page share/man/$page under ~/.local"
done
# The manual page names the files where this install put them (read as printed: the source
# breaks paths with roff escapes).
as_user 'groff -man -Tutf8 -ww -rLL=200n -P-cbou ~/.local/share/man/man6/drelvanomira.6' \
  > "$dir/man6.txt" 2> "$dir/man6.err" || fail "groff failed on the installed drelvanomira(6)"
[ ! -s "$dir/man6.err" ] || fail "groff warns on the installed drelvanomira(6): $(head -1 "$dir/man6.err")"
grep -q "$home/.local/libexec/xscreensaver/drelvanomira" "$dir/man6.txt" ||
  fail "the installed drelvanomira(6) does not name $home/.local/libexec/xscreensaver/drelvanomira"
if grep -n '/usr/local' "$dir/man6.txt"; then
  fail "the manual page installed under ~/.local names /usr/local"
fi
desktop="$local_root/share/applications/lt.drelvanomira.Drelvanomira.desktop"
[ -f "$desktop" ] || fail "no menu entry under ~/.local/share/applications"
as_user 'desktop-file-validate ~/.local/share/applications/lt.drelvanomira.Drelvanomira.desktop' ||
  fail "desktop-file-validate fails on the installed menu entry"

echo "bare root: passed in $(($(date +%s) - started)) s (make run $run_seconds s, make test $test_seconds s)"
echo "bare root: packages: $base_packages in the minbase root, $run_packages after make run, $test_packages after make test"
echo "bare root: Node $node_version, npm $npm_version (Debian's); $tests_line"
