#!/bin/sh
# The README's order: `make run`, then `cmake --install build --prefix ~/.local`. The build step of
# `make run` (its cmake commands, read from `make -n run`, without installing packages or playing
# the show) builds a fresh tree; the README's install line then installs from it into a scratch
# prefix, which must hold every file of the install's list.
# Usage: run_tree_test.sh SOURCE EXPECTED-LIST JOBS. Exit status 0 when the install is complete.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
source="$1"
expected="$2"
jobs="$3"
failures=0
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/build"

env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -n -C "$source" run BUILD="$tree" JOBS="$jobs" | grep '^cmake ' > "$scratch/steps"
[ "$(wc -l < "$scratch/steps")" -ge 2 ] || { cat "$scratch/steps" >&2; fail "make -n run shows no cmake build step"; exit 1; }
(cd "$source" && sh -e "$scratch/steps") > "$scratch/build.log" 2>&1 || {
  tail -20 "$scratch/build.log" >&2
  fail "make run's build step failed"
  exit 1
}

prefix="$scratch/home/.local"
if ! cmake --install "$tree" --prefix "$prefix" > "$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install $tree --prefix ~/.local failed after make run's build step"
  exit 1
fi
# Installed as the README says, the prefix is ~/.local rather than /usr.
mkdir -p "$scratch/root"
ln -s "$prefix" "$scratch/root/usr"
list_files "$scratch/root" > "$scratch/installed"
compare_lists "$expected" "$scratch/installed" "cmake --install after make run"

[ "$failures" -eq 0 ] || exit 1
echo "run tree: $(wc -l < "$scratch/installed") files installed after make run's build step"
