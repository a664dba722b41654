# Shared by the install tests: failing with a message, installing into a scratch root, listing
# what a root holds, and checking that a capture tool renders a frame.

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# install_into BUILD ROOT: cmake --install of BUILD with prefix /usr under DESTDIR ROOT.
install_into() {
  DESTDIR="$2" cmake --install "$1" --prefix /usr > "$2.log" 2>&1 || {
    cat "$2.log" >&2
    echo "FAIL: cmake --install $1 failed" >&2
    exit 1
  }
}

# list_files ROOT: every file and link under ROOT/usr, relative to it, sorted.
list_files() {
  (cd "$1/usr" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# compare_lists EXPECTED ACTUAL WHAT: the two sorted lists must be the same.
compare_lists() {
  if ! diff -u "$1" "$2" > "$2.diff"; then
    cat "$2.diff" >&2
    fail "$3: the installed files differ from the expected list (- expected, + installed)"
  fi
}

# renders_frame CAPTURE SCRATCH: the capture tool writes a 640x480 PNG of the flight.
renders_frame() {
  rm -f "$2/frame.png"
  if ! "$1" --keys "4:Esc" --until 9 --shot "8:$2/frame.png" 2> "$2/capture.err"; then
    cat "$2/capture.err" >&2
    fail "$1 --shot failed"
    return
  fi
  signature="$(od -An -tx1 -N8 "$2/frame.png" | tr -d ' \n')"
  size="$(od -An -tx1 -j16 -N8 "$2/frame.png" | tr -d ' \n')"
  [ "$signature" = 89504e470d0a1a0a ] || fail "$1 --shot did not write a PNG"
  [ "$size" = 00000280000001e0 ] || fail "$1 --shot wrote a picture that is not 640x480 ($size)"
}

# options_in FILE: the long options a text names (--word), one per line, sorted, unique.
options_in() {
  grep -o -- '--[a-z][a-z-]*' "$1" | LC_ALL=C sort -u
}

# same_options HELP OTHER WHAT: OTHER names every option of HELP and no other (besides --help
# and --version, which a usage text need not list).
same_options() {
  options_in "$1" > "$1.opts"
  options_in "$2" | grep -vx -e --help -e --version > "$2.opts"
  grep -vx -e --help -e --version "$1.opts" > "$1.opts2" || true
  if ! diff -u "$1.opts2" "$2.opts" > "$2.opts.diff"; then
    cat "$2.opts.diff" >&2
    fail "$3 names other options than --help does (- --help, + $3)"
  fi
}

# complete_words FILE WORD...: what FILE's bash completion offers for the command line WORD...
# (the last word being completed), one per line.
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _$(echo "$1" | tr - _);
           printf "%s\n" "${COMPREPLY[@]}"' sh "$@"
}
