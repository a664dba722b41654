#!/bin/sh
# Builds the show's Debian package with debhelper and checks it with lintian.
# Usage: make-deb.sh OUT [JOBS]. The tree's files (tracked and new, not the ignored ones) are
# copied to OUT/src with dist/debian/ as its debian/ folder and the changelog entry that CMake
# writes for project()'s version; dpkg-buildpackage leaves the .deb files in OUT/, and
# dpkg-source the source package (.dsc and .tar.xz). The package is made by the show's own
# developers from their tree, so its source format is 3.0 (native): no separate upstream tarball.
# Exit status: 0 built and lintian-clean on both (no error, no warning, with the pedantic and
# experimental tags too), 1 otherwise.
set -eu

out="$1"
jobs="${2:-2}"
top="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

rm -rf "$out/meta" "$out/src"
rm -f "$out"/drelvanomira*.deb "$out"/drelvanomira*.ddeb "$out"/drelvanomira_*.changes \
  "$out"/drelvanomira_*.buildinfo "$out"/drelvanomira_*.dsc "$out"/drelvanomira_*.tar.*
# A configure without programs: it only writes the version's changelog entry.
cmake -S "$top" -B "$out/meta" -DDRELVANOMIRA_DESKTOP=OFF -DDRELVANOMIRA_HEADLESS=OFF \
  -DDRELVANOMIRA_TESTS=OFF > "$out/meta.log"

mkdir -p "$out/src"
if git -C "$top" rev-parse --git-dir > /dev/null 2>&1; then
  # Only files that exist: a tracked file deleted in the working tree is left out.
  (cd "$top" && git ls-files --cached --others --exclude-standard -z |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -C "$out/src" -xf -
else
  tar -C "$top" --exclude='./build*' --exclude='./out' --exclude=node_modules -cf - . |
    tar -C "$out/src" -xf -
fi
cp -R "$top/dist/debian" "$out/src/debian"
rm -f "$out/src/debian/changelog.in"
cp "$out/meta/dist/debian/changelog" "$out/src/debian/changelog"

# The source package, from the same staged tree, before the build leaves anything in it.
(cd "$out" && dpkg-source --build src) > "$out/source.log" 2>&1 || {
  cat "$out/source.log"
  echo "make-deb.sh: dpkg-source failed" >&2
  exit 1
}
(cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) > "$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"
  echo "make-deb.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
deb="$(ls "$out"/drelvanomira_*.deb)"
dsc="$(ls "$out"/drelvanomira_*.dsc)"
echo "Built $deb and $dsc"
for package in "$deb" "$dsc"; do
  echo "lintian -EviIL +pedantic $(basename "$package"):"
  lintian --fail-on error,warning -EviIL +pedantic "$package"
done
echo "lintian: no error, no warning"
