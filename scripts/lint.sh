#!/bin/sh
# The tree's own checks (`make lint`): a clang++ build with every warning an error, the format
# check over every C++ file, and clang-tidy over each source of that build's compilation
# database. The first argument is the build directory, the second the number of parallel jobs.
# Exits non-zero on the first check that fails.
set -eu
cd "$(dirname "$0")/.."
build="${1:-build-lint}"
jobs="${2:-2}"
dirs="screen host show app tests bench fuzz icon"

echo "lint: clang++ build, warnings as errors"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DDRELVANOMIRA_TESTS=ON -DDRELVANOMIRA_WERROR=ON > /dev/null
cmake --build "$build" -j "$jobs"
# The benchmarks are built only on request, and only where Google Benchmark is found.
if cmake --build "$build" --target help | grep ' drelvanomira-bench$' > /dev/null; then
  cmake --build "$build" -j "$jobs" --target drelvanomira-bench
fi

echo "lint: clang-format"
find $dirs \( -name '*.cpp' -o -name '*.hpp' \) | sort | xargs clang-format-14 --dry-run --Werror

echo "lint: clang-tidy"
# A source built into several targets has one entry per target in the compilation database,
# and clang-tidy checks a file once per entry: keep the first entry of each of the tree's own
# sources (generated ones, in the build directory, are left out).
tidy="$build/tidy"
mkdir -p "$tidy"
python3 - "$build/compile_commands.json" "$tidy" "$(pwd)" $dirs << 'PY'
import json, os, sys
database, out, top, dirs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
roots = tuple(os.path.join(top, d) + os.sep for d in dirs)
kept = {}
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(roots):
        kept.setdefault(path, entry)
json.dump(list(kept.values()), open(os.path.join(out, "compile_commands.json"), "w"), indent=1)
open(os.path.join(out, "files"), "w").write("".join(p + "\n" for p in sorted(kept)))
PY
if ! xargs -P "$jobs" -n 1 clang-tidy-14 --quiet -p "$tidy" < "$tidy/files" > "$tidy/log" 2>&1
then
  grep -v 'warnings\{0,1\} generated\.$' "$tidy/log" >&2
  echo "lint: clang-tidy found problems (above)" >&2
  exit 1
fi
echo "lint: clean"
