#!/usr/bin/env bash
# Installs what is missing, builds the program, makes the sample maps when they are missing and
# starts the window in the folder run/, beside the sample transmitter and radius files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${JOBS:-2}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target vysilmapa mapgen

mkdir -p run
for level in 1 2 3; do
  if [ ! -s "run/pardubice_$level.bmp" ]; then
    ./build/tools/mapgen/mapgen run "$PWD/tools/mapgen/places.csv"
    break
  fi
done
for f in samples/*.dat; do
  [ -e "$f" ] && cp -n "$f" run/
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. To run the window on a virtual one:"
  echo "  xvfb-run -s '-screen 0 1280x1024x24' bash scripts/run.sh"
  exit 1
fi
cd run
exec ../build/app/vysilmapa
