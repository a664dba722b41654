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

# Build-Depends names the -dev package of every library the programs link directly (not only
# through another -dev package's dependencies). A library missing from this table fails too.
control="$here/../../dist/debian/control"
for program in drelvanomira drelvanomira-capture; do
  objdump -p "$root/usr/games/$program" | awk '$1 == "NEEDED" { print $2 }'
done | sort -u | while read -r library; do
  case "$library" in
    libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*) continue ;;
    libSDL2-2.0.so.*) dev=libsdl2-dev ;;
    libX11.so.*) dev=libx11-dev ;;
    libXext.so.*) dev=libxext-dev ;;
    libpng16.so.*) dev=libpng-dev ;;
    *) echo "the programs link $library, which this test knows no -dev package of"; continue ;;
  esac
  sed -n '/^Build-Depends:/,/^[A-Z]/p' "$control" | grep -Eq "^[[:space:]]*(Build-Depends:)?[[:space:]]*$dev[ ,(]" ||
    echo "the programs link $library, but Build-Depends names no $dev"
done > "$scratch/build-depends"
[ ! -s "$scratch/build-depends" ] || fail "$(cat "$scratch/build-depends")"

# The package builds without warnings as errors (a newer compiler may warn of more): debhelper
# shows each compile command.
log="$1/build.log"
grep -Eq ' -c [^ ]+\.cpp' "$log" || fail "the package's build log shows no compile command"
if grep -E ' -c [^ ]+\.cpp' "$log" | grep -Eq -- '-Werror( |$)'; then
  fail "the package is compiled with -Werror"
fi

# The manual page names the files where the package puts them.
zcat "$root/usr/share/man/man6/drelvanomira.6.gz" > "$scratch/drelvanomira.6"
grep -q '/usr/libexec/xscreensaver/drelvanomira' "$scratch/drelvanomira.6" ||
  fail "drelvanomira(6) does not name /usr/libexec/xscreensaver/drelvanomira"
! grep -q '/usr/local' "$scratch/drelvanomira.6" || fail "drelvanomira(6) in the package names /usr/local"

# The source package is native, as it is made from the tree itself.
grep -qx 'Format: 3.0 (native)' "$(ls "$1"/drelvanomira_*.dsc)" || fail "the source package is not 3.0 (native)"

[ "$failures" -eq 0 ] || exit 1
echo "deb: $(wc -l < "$scratch/unpacked") files as installed; Depends: $depends; a frame rendered"
