#!/usr/bin/env bash
# Builds the Debian package build/vysilmapa_<version>_<arch>.deb with CPack from the normal build
# (only the targets it installs are built) and checks it with lintian: an error fails.
#   BUILD_DIR  build folder, build by default
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${JOBS:-2}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target vysilmapa samplegen vysilmapa_install_data
rm -f "$build"/vysilmapa_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
deb=$(ls "$build"/vysilmapa_*.deb)
lintian --fail-on error "$deb"
echo "Package: $deb"
echo "Install it with: sudo apt install ./$deb"
