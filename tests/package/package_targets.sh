#!/usr/bin/env bash
# Every file the install rules take is made by the target scripts/package.sh builds
# (vysilmapa_package), or lies outside the build tree: so the script works from a fresh clone,
# where nothing else has been built. Read from the configured build: the install scripts CMake
# wrote (cmake_install.cmake, each `file(INSTALL ... FILES ...)`) against what Ninja builds for
# the target (every file of its dependency graph, `ninja -t graph`).
#   package_targets.sh <build dir>
# Exit 0 passed, 1 failed.
set -uo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
build=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$build/build.ninja" ] || fail "$build is not a Ninja build folder"

graph=$(ninja -C "$build" -t graph vysilmapa_package 2>&1) || fail "ninja -t graph: $graph"
made=$(grep -o 'label="[^"]*"' <<<"$graph" | sed 's/^label="//; s/"$//' | sort -u)
# What the install rules take from the build tree, relative to it; a folder ends in /.
taken=$(find "$build" -name cmake_install.cmake -print0 | xargs -0 awk '
  /file\(INSTALL / { inside = 1 }
  inside {
    line = $0
    while (match(line, /"[^"]*"/)) {
      print substr(line, RSTART + 1, RLENGTH - 2)
      line = substr(line, RSTART + RLENGTH)
    }
    if ($0 ~ /\)[ \t]*$/) inside = 0
  }' | grep "^$build/" | sed "s|^$build/||" | sort -u)
[ -n "$taken" ] || fail "no install rule takes a file from the build tree"

missing=0
while IFS= read -r path; do
  case $path in
    */) grep -q "^${path}" <<<"$made" || { echo "not made by vysilmapa_package: folder $path"; missing=1; } ;;
    *) grep -qxF "$path" <<<"$made" || { echo "not made by vysilmapa_package: $path"; missing=1; } ;;
  esac
done <<<"$taken"
[ "$missing" -eq 0 ] || fail "scripts/package.sh would not build everything the packages hold"
echo "passed: $(wc -l <<<"$taken") installed files of the build tree, all made by vysilmapa_package"
