#!/usr/bin/env bash
# Start-up of the program to its window, against a minimal Qt window of the same size on the
# same display, the two interleaved run by run (bench/startup/): the median time from the start
# to the frame (the control panel painted as it stays) and to the map on screen, and each
# median's ratio to the minimal window's frame. Run it on a virtual display of its own:
#   xvfb-run -s '-screen 0 1280x1024x24' bash bench/startup.sh [build dir] [runs]
# (build dir: build by default; runs: 12 of each by default; PROGRAM=<path> times another build
# of the program, an older one say, against the same minimal window). A benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(realpath "${1:-build}")
runs=${2:-12}
if [ -z "${DISPLAY:-}" ]; then
  echo "bench/startup.sh: no DISPLAY; run it under xvfb-run" >&2
  exit 1
fi
cmake --build "$build" --target vysilmapa mapgen startup_probe startup_minimal >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/tools/mapgen/mapgen" "$work" "$source_dir/tools/mapgen/places.csv" \
  >/dev/null
cp "$source_dir"/samples/*.dat "$work/"
mkdir -m 700 "$work/xdg"
cd "$work"
export QT_QPA_PLATFORM=xcb HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/xdg
probe=$build/bench/startup_probe
program=${PROGRAM:-$build/app/vysilmapa}
: >minimal.txt
: >vysilmapa.txt
for _ in $(seq "$runs"); do
  # The minimal window: one patch in its middle. The program: the patch under "Načti vysílače",
  # and one in the middle of the map.
  "$probe" 400 300 400 300 -- "$build/bench/startup_minimal" >>minimal.txt
  "$probe" 900 8 420 340 -- "$program" >>vysilmapa.txt
done
median() {  # <file> <column>
  cut -d' ' -f"$2" "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
minimal=$(median minimal.txt 1)
frame=$(median vysilmapa.txt 1)
map=$(median vysilmapa.txt 2)
echo "runs: $runs of each, interleaved; medians in ms from the start"
echo "minimal Qt window, frame:   $minimal"
awk -v m="$minimal" -v f="$frame" -v p="$map" 'BEGIN {
  printf "vysilmapa, frame:           %s  (%.2fx)\n", f, f / m
  printf "vysilmapa, map on screen:   %s  (%.2fx)\n", p, p / m
}'
