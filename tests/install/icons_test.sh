#!/bin/sh
# The committed icons are the ones the icon tool draws from the show's art today (after a change
# to the saucer, `make icons` draws them again). Usage: icons_test.sh TOOL ICONS-DIR ID.
set -eu
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$1" "$scratch" "$3"
if ! diff -r "$scratch/hicolor" "$2/hicolor"; then
  echo "FAIL: dist/icons differs from what the icon tool draws now: run make icons" >&2
  exit 1
fi
echo "icons: $(find "$2/hicolor" -type f | wc -l) files as drawn"
