#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: first the normal build, then
# the suite built with AddressSanitizer and UndefinedBehaviorSanitizer (less the checks that run
# no code of ours, tests/CMakeLists.txt), then the fuzz targets for a short fixed number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${JOBS:-2}

echo "== Build and tests =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Build and tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVYSILMAPA_SANITIZE=ON \
  -DVYSILMAPA_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1"
cmake --build build-asan -j "$jobs"
# intercept_strndup=0: libxkbcommon-x11 hands strndup buffers without a terminator, which the
# interceptor reads one byte past; that is not our code.
# LeakSanitizer's suppressions come with each test (tests/CMakeLists.txt).
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_strndup=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -f scripts/fuzz.sh ]; then
  echo "== Fuzz targets =="
  bash scripts/fuzz.sh
fi
