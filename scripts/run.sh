#!/usr/bin/env bash
# Installs what is missing, builds the program, prepares the folder run/ (the sample maps when they
# are missing, the sample transmitter and radius files for the current regional settings: see
# scripts/prepare-run.sh) and starts the window there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${JOBS:-2}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target vysilmapa mapgen samplegen

bash scripts/prepare-run.sh run build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. To run the window on a virtual one:"
  echo "  xvfb-run -s '-screen 0 1280x1024x24' bash scripts/run.sh"
  exit 1
fi
cd run
exec ../build/app/vysilmapa
