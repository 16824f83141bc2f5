#!/usr/bin/env bash
# Makes the pictures of the user's guide (docs/navod.md) anew from the real program: runs the
# end-to-end test, which cuts them from its screenshots on a virtual display, and copies them
# into docs/navod/. Run it after the window changes, and commit the pictures.
#   BUILD_DIR  build folder, build by default (configured and built by scripts/test.sh or by hand)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target vysilmapa mapgen vysilmapa_guide
rm -rf "$build/tests/e2e/navod"
ctest --test-dir "$build" -R '^e2e$' --output-on-failure
mkdir -p docs/navod
for name in $(grep -o 'navod/[A-Za-z0-9_-]*\.png' docs/navod.md | sort -u); do
  cp "$build/tests/e2e/$name" "docs/$name"
  echo "docs/$name"
done
