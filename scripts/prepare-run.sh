#!/usr/bin/env bash
# Prepares the folder the window runs in, as the run command does: the three sample maps (made by
# tools/mapgen when one is missing) and the sample transmitter and radius files (tools/samplegen).
# The transmitters' seconds are written with the decimal separator the program shows numbers with
# under the current regional settings. A data file the user changed is kept; an untouched sample
# file is rewritten for the current settings.
#   prepare-run.sh <folder> <build folder>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <folder> <build folder>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p -- "$1"
dir=$(realpath -- "$1")
build=$(realpath -- "$2")

# The file names come from the level table, through mapgen.
mapfiles=$("$build/tools/mapgen/mapgen" --map-files)
while IFS= read -r name; do
  if [ ! -s "$dir/$name" ]; then
    "$build/tools/mapgen/mapgen" "$dir" "$root/tools/mapgen/places.csv"
    break
  fi
done <<< "$mapfiles"
"$build/tools/samplegen/samplegen" --locale --keep-changed "$dir"
