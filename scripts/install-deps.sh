#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are left alone. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libjpeg62-turbo-dev
  # the window manager's frame extents, read on X11 itself
  libxcb1-dev
  # the map importer (vysilmapa-import) and its tests and benchmark: GDAL with PROJ, gdalwarp
  libgdal-dev libproj-dev gdal-bin proj-bin
  # rendering the icon at build time
  qt6-svg-dev
  # Qt's own translations (the system dialogs in Czech) and the C library's Czech texts
  qt6-translations-l10n libc-l10n
  # the program's message catalogues: msgfmt builds them, xgettext checks them complete
  gettext
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the Czech locale's sources, compiled by the decimal-separator test
  locales
  # running the window without a display, end-to-end checks, fonts
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  # a window manager for the check that the window with its frame fits the screen
  openbox
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito
  # the locale sources that tests compile the Czech locale from with localedef
  locales
  # reading the exported PDF pages back in the tests (pdftotext, pdfinfo, pdfimages, pdftoppm)
  poppler-utils
  # the Debian package and its checks
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
