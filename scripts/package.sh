#!/usr/bin/env bash
# Builds the Debian packages build/vysilmapa_<version>_<arch>.deb (the viewer) and
# build/vysilmapa-import_<version>_<arch>.deb (the map importer) with CPack from the normal build
# and checks them with lintian: an error fails. One target, vysilmapa_package, makes everything
# they install (packaging/CMakeLists.txt; the test package_targets holds it to the install rules).
#   BUILD_DIR  build folder, build by default
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${JOBS:-2}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target vysilmapa_package
rm -f "$build"/vysilmapa_*.deb "$build"/vysilmapa-import_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
deb=$(ls "$build"/vysilmapa_*.deb)
import_deb=$(ls "$build"/vysilmapa-import_*.deb)
lintian --fail-on error "$deb" "$import_deb"
echo "Packages: $deb $import_deb"
echo "Install them with: sudo apt install ./$deb ./$import_deb"
