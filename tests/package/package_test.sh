#!/usr/bin/env bash
# The Debian packages as a user gets them. Built by CPack from this build folder (which must be
# built), checked by lintian, desktop-file-validate and appstreamcli, their Depends read (the
# viewer's without GDAL, the importer's with it); then extracted into a temporary root, where the
# importer answers --help and --version, the viewer exports the samples from a terminal without a
# display, and the viewer's launcher is started as the menu entry would, with a fresh home, on a
# virtual display, first under the C locale and then under Czech settings: the working
# folder is prepared, the window opens on the level-1 map with its icon and no error box, and the
# prepared transmitter file loads through the real open dialog.
#   package_test.sh <build dir> <source dir>
# Exit 0 passed, 1 failed, 77 skipped (a tool missing; under CI=true that fails instead).
# PACKAGE_KEEP=1 keeps the work folder.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <build dir> <source dir>" >&2
  exit 2
fi
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/support/x11.sh"

x11_require cpack dpkg-deb lintian desktop-file-validate appstreamcli Xvfb xdotool xprop import \
  convert compare localedef pdftotext identify

app_pid=""
x11_xvfb_pid=""
x11_begin_test package PACKAGE_KEEP "app_pid x11_xvfb_pid" '*.png' '*.log'
shots=$work
# Spaces in every path the launcher meets.
root="$work/extracted root"
home="$work/home of a user"

# ---- The package -------------------------------------------------------------------------------

log "building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
deb=$(ls "$work/out"/vysilmapa_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package in $work/out"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
log "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libjpeg62-turbo \
  qt6-translations-l10n; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(field Section)" = science ] || fail "section $(field Section)"
[ "$(field Priority)" = optional ] || fail "priority $(field Priority)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"

# The map importer: a package of its own, so that the viewer does not pull GDAL in.
import_deb=$(ls "$work/out"/vysilmapa-import_*.deb 2>/dev/null | head -n1)
[ -n "$import_deb" ] || fail "no vysilmapa-import package in $work/out"
grep -Eiq 'gdal|proj' <<<"$depends" && fail "the viewer depends on GDAL or PROJ: $depends"
import_depends=$(dpkg-deb --field "$import_deb" Depends)
log "vysilmapa-import Depends: $import_depends"
grep -Eq '(^|, )libgdal[0-9]+( |,|$)' <<<"$import_depends" || fail "the importer's Depends lacks GDAL"
grep -Eq '(^|, )libproj[0-9]+( |,|$)' <<<"$import_depends" || fail "the importer's Depends lacks PROJ"

log "lintian"
lintian --fail-on error "$deb" "$import_deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"
grep -q '^E:' "$work/lintian.log" && fail "lintian: $(cat "$work/lintian.log")"

dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
dpkg-deb -x "$import_deb" "$root" || fail "dpkg-deb -x $import_deb"
usr=$root/usr
for f in bin/vysilmapa-import share/man/man1/vysilmapa-import.1.gz \
  share/doc/vysilmapa-import/copyright share/doc/vysilmapa-import/changelog.gz; do
  [ -s "$usr/$f" ] || fail "the import package has no $f"
done
dpkg-deb -c "$deb" | grep -q 'vysilmapa-import' && fail "the viewer package holds the importer"
"$usr/bin/vysilmapa-import" --help >"$work/import-help.log" 2>&1 ||
  fail "vysilmapa-import --help: $(cat "$work/import-help.log")"
grep -q '^Usage: vysilmapa-import' "$work/import-help.log" ||
  fail "vysilmapa-import --help: $(cat "$work/import-help.log")"
"$usr/bin/vysilmapa-import" --version >"$work/import-version.log" 2>&1 &&
  grep -q '^vysilmapa-import 1\.' "$work/import-version.log" ||
  fail "vysilmapa-import --version: $(cat "$work/import-version.log")"
# The catalogue found where the package put it, relative to the programs, by both of them: their
# messages in Czech under Czech settings (no compiled locale needed), in English under C.
says_in() {  # <locale> <text> <program> [argument]...
  local locale=$1 text=$2
  shift 2
  env -i PATH=/usr/bin:/bin LC_ALL="$locale" "$usr/bin/$1" "${@:2}" >"$work/catalogue.log" 2>&1
  grep -q "$text" "$work/catalogue.log" ||
    fail "$* under LC_ALL=$locale does not say '$text': $(cat "$work/catalogue.log")"
}
says_in cs_CZ.UTF-8 'není zadán SOURCE' vysilmapa-import
says_in C 'no SOURCE given' vysilmapa-import
says_in cs_CZ.UTF-8 'nečekaný argument' vysilmapa --nonsense
says_in C 'unexpected argument' vysilmapa --nonsense
for f in bin/vysilmapa bin/vysilmapa-start lib/vysilmapa/samplegen \
  share/vysilmapa/pardubice_1.bmp share/vysilmapa/pardubice_2.bmp share/vysilmapa/pardubice_3.bmp \
  share/vysilmapa/souradnice.dat share/vysilmapa/polomery.dat share/vysilmapa/places.csv \
  share/icons/hicolor/scalable/apps/vysilmapa.svg share/doc/vysilmapa/changelog.gz \
  share/man/man1/vysilmapa.1.gz share/locale/cs/LC_MESSAGES/vysilmapa.mo; do
  [ -s "$usr/$f" ] || fail "the package has no $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/vysilmapa.png
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] || fail "icon $png"
done
# The installed program plots the installed samples from a terminal with no display, in Czech
# under Czech settings: a PDF page with the legend and the files' names, and a PNG of the view.
share=$usr/share/vysilmapa
env -i PATH=/usr/bin:/bin LC_ALL=cs_CZ.UTF-8 "$usr/bin/vysilmapa" --export "$work/plan.pdf" \
  --maps "$share" --transmitters "$share/souradnice.dat" --radii "$share/polomery.dat" \
  --level 3 --whole-map >"$work/export.log" 2>&1 ||
  fail "vysilmapa --export: $(cat "$work/export.log")"
grep -q 'zapsán' "$work/export.log" ||
  fail "vysilmapa --export is not Czech: $(cat "$work/export.log")"
pdftotext "$work/plan.pdf" - | grep -q 'Legenda' || fail "the exported PDF has no legend"
pdftotext "$work/plan.pdf" - | grep -q 'polomery.dat' ||
  fail "the exported PDF names no radius file"
env -i PATH=/usr/bin:/bin LC_ALL=C "$usr/bin/vysilmapa" --export "$work/plan.png" \
  --maps "$share" --transmitters "$share/souradnice.dat" >"$work/export.log" 2>&1 ||
  fail "vysilmapa --export: $(cat "$work/export.log")"
[ "$(identify -format '%wx%h' "$work/plan.png")" = "869x693" ] ||
  fail "the exported view is $(identify -format '%wx%h' "$work/plan.png"), not 869x693"
cmp -s "$usr/share/vysilmapa/souradnice.dat" "$source_dir/samples/souradnice.dat" ||
  fail "the installed transmitter file is not the sample"
cmp -s "$usr/share/vysilmapa/places.csv" "$source_dir/tools/mapgen/places.csv" ||
  fail "the installed places file is not the sample"
# The coverage table of the installed samples with their places, under Czech settings.
env -i PATH=/usr/bin:/bin LC_ALL=cs_CZ.UTF-8 "$usr/bin/vysilmapa" --export "$work/plan.csv" \
  --maps "$share" --transmitters "$share/souradnice.dat" --radii "$share/polomery.dat" \
  --places "$share/places.csv" --ring 5 >"$work/export.log" 2>&1 ||
  fail "vysilmapa --export plan.csv: $(cat "$work/export.log")"
grep -q 'pokryto' "$work/export.log" ||
  fail "vysilmapa --export plan.csv is not Czech: $(cat "$work/export.log")"
grep -q '^Pardubice;' "$work/plan.csv" || fail "the table lists no place Pardubice"
copyright=$usr/share/doc/vysilmapa/copyright
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" &&
  grep -q 'GeoNames' "$copyright" && grep -q '^License: CC-BY-4.0' "$copyright" ||
  fail "the copyright file lacks the format or the GeoNames credit"
grep -q '^License: GPL-3.0-or-later' "$copyright" ||
  fail "the copyright file names no licence for the program"
# The user's guide where the program looks for it, with every picture it names.
[ -s "$share/navod.md" ] || fail "the package has no share/vysilmapa/navod.md"
for name in $(grep -o 'navod/[A-Za-z0-9_-]*\.png' "$share/navod.md" | sort -u); do
  [ -s "$share/$name" ] || fail "the package has no share/vysilmapa/$name, which the guide shows"
done

desktop=$usr/share/applications/cz.vysilmapa.vysilmapa.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || fail "$(cat "$work/desktop.log")"
grep -Eq '(error|warning):' "$work/desktop.log" && fail "$(cat "$work/desktop.log")"
appstreamcli validate --no-net "$usr/share/metainfo/cz.vysilmapa.vysilmapa.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || fail "$(cat "$work/appstream.log")"
log "package checks passed"

# The command of the menu entry, found where the package put it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = vysilmapa-start ] || fail "Exec=$exec_line"
launcher=$usr/bin/$exec_line

# ---- A Czech locale ----------------------------------------------------------------------------

locpath=""
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
  locpath=$work/locale
  mkdir -p "$locpath"
  localedef -i cs_CZ -f UTF-8 "$locpath/cs_CZ.UTF-8" >"$work/localedef.log" 2>&1 ||
    { [ "${CI:-}" = true ] && fail "localedef: $(cat "$work/localedef.log")"; }
  if [ ! -d "$locpath/cs_CZ.UTF-8" ]; then
    echo "SKIP: no Czech locale can be had on this machine"
    exit 77
  fi
fi

# ---- The launcher on a virtual display ---------------------------------------------------------

x11_start_display "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
mkdir -m 700 "$work/xdg"
log "display $DISPLAY"

# The program's error boxes carry its file name, the main window "Vysilmapa" (and once a file is
# loaded, "<file> – Vysilmapa"); xdotool's names match regardless of case, so a visible window of
# that name other than the main window is a box.
boxes_shown() { x11_windows '^vysilmapa$' | grep -cvx "$win"; }

run_as_user() {
  local name=$1 locale=$2 separator=$3 open_title=$4
  local folder=$home/.local/share/vysilmapa
  log "-- $name: LC_ALL=$locale"
  # The environment a desktop session hands a menu entry's command.
  env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/xdg" \
    LC_ALL="$locale" ${locpath:+LOCPATH="$locpath"} "$launcher" >"$work/app.log" 2>&1 &
  app_pid=$!

  x11_wait_main_window

  # The working folder: links to the installed maps, the sample files for these settings.
  for level in 1 2 3; do
    local map=$folder/pardubice_$level.bmp
    [ -L "$map" ] || fail "$map is not a link"
    [ "$(readlink -f "$map")" = "$(realpath "$usr/share/vysilmapa/pardubice_$level.bmp")" ] ||
      fail "$map points to $(readlink "$map")"
  done
  cmp -s "$folder/polomery.dat" "$usr/share/vysilmapa/polomery.dat" || fail "polomery.dat differs"
  [ "$(head -c 21 "$folder/souradnice.dat" | tail -c 1)" = "$separator" ] ||
    fail "souradnice.dat's seconds are not written with '$separator'"
  # Columns 21 and 36 hold the separators of the two angles' seconds.
  cmp -s <(LC_ALL=C sed 's/^\(.\{20\}\),/\1./; s/^\(.\{35\}\),/\1./' "$folder/souradnice.dat") \
    "$usr/share/vysilmapa/souradnice.dat" ||
    fail "souradnice.dat is not the sample"

  # The level-1 map in the viewport, no error box, the icon on the window.
  local viewport
  viewport=$(x11_region 0 0 873 713)
  map_shown() { [ "$(x11_count_colour "$shot" "$viewport" '#F0F0F0')" -lt $((873 * 713 / 10)) ]; }
  x11_wait_for "$name-1-start" "map in the viewport" 10 map_shown
  [ "$(boxes_shown)" -eq 0 ] || fail "a box appeared at start (see $name-1-start.png)"
  xprop -id "$win" _NET_WM_ICON >"$work/icon.log" 2>&1
  grep -aq 'Icon (16 x 16)' "$work/icon.log" && grep -aq 'Icon (128 x 128)' "$work/icon.log" ||
    fail "the window has not the program's icon: $(grep -a 'Icon (' "$work/icon.log")"

  # "Načti vysílače": the open dialog, in the language of the settings, proposes the prepared
  # file; Enter loads it.
  xdotool mousemove --window "$win" 956 20 click 1
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^$open_title\$" 2>/dev/null | head -n1)
  [ -n "$dialog" ] || fail "no open dialog \"$open_title\" within 10 s"
  timeout 5 xdotool windowfocus --sync "$dialog" || fail "the open dialog did not take the focus"
  xdotool key Return
  marks() { [ "$(x11_count_colour "$shot" "$viewport" '#FF0000')" -gt 20 ]; }
  x11_wait_for "$name-2-loaded" "transmitter marks" 10 marks
  # A box from the load comes before the window answers the next input (and, being modal, keeps
  # the pointer's moves from it): the coordinate read-out following the pointer proves the load's
  # work all done, so no box can come later. Waited for until it follows, or a box shows.
  local readout loaded=$work/$name-loaded.png
  readout=$(x11_region 944 640 98 41)
  cp "$shot" "$loaded"
  xdotool mousemove --window "$win" 300 200
  answered() {
    [ "$(boxes_shown)" -gt 0 ] && return 0
    convert "$loaded" -crop "$readout" +repage "$work/readout-a.png"
    convert "$shot" -crop "$readout" +repage "$work/readout-b.png"
    [ "$(compare -metric AE "$work/readout-a.png" "$work/readout-b.png" null: 2>&1 | cut -d' ' -f1)" -gt 20 ]
  }
  x11_wait_for "$name-3-answered" "the window answers the pointer after the load" 10 answered
  [ "$(boxes_shown)" -eq 0 ] || fail "a box appeared on loading (see $name-3-answered.png)"

  # Stopped as a session's end stops it: it gives up its lock on the way out.
  x11_stop "$app_pid"
  app_pid=""
  # Outside the working folder only the state folder is the program's, for the recovery journals
  # and the locks of the files it edits; with nothing edited and the program stopped, it holds
  # neither.
  local state=$home/.local/state/vysilmapa
  [ -z "$(find "$state" -type f 2>/dev/null)" ] ||
    fail "left in the state folder after the program stopped: $(find "$state" -type f)"
  find "$home" \( -path "$folder" -o -path "$state" \) -prune -o -type f -print | grep -q . &&
    fail "files written outside the working folder: $(find "$home" \( -path "$folder" -o -path "$state" \) -prune -o -type f -print)"
  return 0
}

mkdir -p "$home"
run_as_user c C . Open
# The same home under Czech settings: the untouched sample follows them.
run_as_user czech cs_CZ.UTF-8 , Otevřít

log "passed"
exit 0
