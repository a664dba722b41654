#!/bin/sh
# The Debian package that `make deb` built: unpacked with dpkg-deb -x it holds the files that
# cmake --install installs (in Debian's form: compressed manual pages, the licence as the
# copyright file, the changelog), its version is the metainfo's, its dependencies were worked out from the binaries, and the
# unpacked capture tool renders a frame. Usage: deb_test.sh DEB-BUILD EXPECTED-LIST.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
failures=0
deb="$(ls "$1"/drelvanomira_*.deb)"
expected="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# usr/share/man/*/X becomes X.gz; the licence gives way to Debian's copyright and changelog; the
# programs are in usr/games, as the games section has it.
{
  sed -e '/^share\/man\//s/$/.gz/' -e '/^share\/doc\/drelvanomira\/LICENSE$/d' \
    -e 's|^bin/|games/|' "$expected"
  echo share/doc/drelvanomira/changelog.gz
  echo share/doc/drelvanomira/copyright
} | LC_ALL=C sort > "$scratch/expected"
list_files "$root" > "$scratch/unpacked"
compare_lists "$scratch/expected" "$scratch/unpacked" "dpkg-deb -x $(basename "$deb")"

# The package's version is the one the metainfo's release carries (project()'s).
version="$(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/"*.metainfo.xml ||
  fail "the package's version $version is not the metainfo's release"

# A show for a 16-colour display in the games section, as its manual page (6) and menu say.
section="$(dpkg-deb -f "$deb" Section)"
[ "$section" = games ] || fail "the package's section is $section, not games"

depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libpng16 libstdc++6 libc6; do
  echo "$depends" | grep -q "$library" || fail "Depends names no $library: $depends"
done

[ "$(readlink -f "$root/usr/libexec/xscreensaver/drelvanomira")" = "$root/usr/games/drelvanomira" ] ||
  fail "the xscreensaver hack does not lead to usr/games/drelvanomira"

renders_frame "$root/usr/games/drelvanomira-capture" "$scratch"

[ "$failures" -eq 0 ] || exit 1
echo "deb: $(wc -l < "$scratch/unpacked") files as installed; Depends: $depends; a frame rendered"
