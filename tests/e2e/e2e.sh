#!/usr/bin/env bash
# The real program on a virtual display, driven by the real pointer and keyboard (XTEST through
# xdotool) and judged by screenshots of the whole screen. Usage:
#   e2e.sh <vysilmapa> <mapgen> <source dir>
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool, outside CI). E2E_KEEP=1 keeps the work
# folder.
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <vysilmapa> <mapgen> <source dir>" >&2
  exit 2
fi
app_exe=$(realpath "$1")
mapgen_exe=$(realpath "$2")
source_dir=$(realpath "$3")

# A developer without them skips; under CI=true everything is installed, so a missing tool fails.
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "FAIL: $tool is not installed (scripts/install-deps.sh), and CI=true does not skip"
      exit 1
    fi
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
for tool in import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: ImageMagick's $tool is not installed (scripts/install-deps.sh)"
    exit 1
  fi
done

failure_dir=/tmp/vysilmapa-e2e-failure
work=$(mktemp -d "${TMPDIR:-/tmp}/vysilmapa-e2e.XXXXXX")
run_dir=$work/run
shots=$work/shots
mkdir -p "$run_dir" "$shots"
xvfb_pid=""
app_pid=""
started=$SECONDS

log() { printf '[%3ds] %s\n' $((SECONDS - started)) "$*"; }

stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  local status=$?
  stop "$app_pid"
  stop "$xvfb_pid"
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    rm -rf "$failure_dir"
    mkdir -p "$failure_dir"
    cp "$shots"/*.png "$failure_dir"/ 2>/dev/null
    cp "$work"/*.log "$failure_dir"/ 2>/dev/null
    echo "Screenshots and logs of the failed run: $failure_dir"
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "Work folder kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  if [ -s "$work/app.log" ]; then
    echo "--- program output ---"
    cat "$work/app.log"
  fi
  exit 1
}

# ---- The folder the program runs in: the sample maps and files ---------------------------------

log "making the maps"
QT_QPA_PLATFORM=offscreen "$mapgen_exe" "$run_dir" "$source_dir/tools/mapgen/places.csv" \
  >"$work/mapgen.log" 2>&1 || fail "mapgen failed: $(cat "$work/mapgen.log")"
cp "$source_dir"/samples/*.dat "$run_dir"/ || fail "no sample files in $source_dir/samples"

# ---- Display and program -----------------------------------------------------------------------

# -displayfd lets the server pick a free display and say which once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
log "display $DISPLAY"

# A home of its own: the program keeps no settings, so nothing may appear there.
app_home=$work/home
mkdir -p "$app_home"
(cd "$run_dir" && HOME=$app_home XDG_CONFIG_HOME=$app_home/.config QT_QPA_PLATFORM=xcb \
  exec "$app_exe") >"$work/app.log" 2>&1 &
app_pid=$!

alive() { kill -0 "$app_pid" 2>/dev/null || fail "the program has ended (${1:-})"; }

# The main window; hidden helper windows carry the same name in other case, so visible only.
win=""
for _ in $(seq 100); do
  alive "waiting for its window"
  win=$(xdotool search --onlyvisible --name '^Vysilmapa$' 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || fail "no visible window \"Vysilmapa\" within 20 s"
eval "$(xdotool getwindowgeometry --shell "$win")"
win_x=$X
win_y=$Y
log "window $win at $win_x,$win_y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq 1066 ] && [ "$HEIGHT" -eq 730 ] || fail "window is ${WIDTH}x$HEIGHT, not 1066x730"

# ---- Helpers: screen, regions, pointer --------------------------------------------------------

# A screenshot of the whole screen under a step's name; its path in $shot.
shoot() {
  shot=$shots/$1.png
  import -window root "$shot" 2>>"$work/import.log" || fail "screenshot failed"
}

# A region of the window's client area, as an ImageMagick geometry on the screen.
region() { echo "${3}x${4}+$((win_x + $1))+$((win_y + $2))"; }
viewport=$(region 0 0 873 713)
readout=$(region 944 640 98 41)
list_box=$(region 896 328 161 273)
signal_labels=$(region 976 200 46 49)
zoom_label=$(region 984 280 12 13)

# Pixels of exactly one colour in a region of a screenshot.
count_colour() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}

# Pixels darker than mid grey: text.
count_dark() {
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}

# Pixels that differ between the same region of two screenshots.
count_changed() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 >/dev/null | cut -d' ' -f1
}

# The colour of one pixel of the client area, as RRGGBB.
pixel() {
  convert "$1" -format "%[hex:p{$((win_x + $2)),$((win_y + $3))}]" info: | cut -c1-6
}

# Shoots under the step's name until the check passes or time runs out; the program must live.
wait_for() {
  local name=$1 what=$2 limit=$3
  shift 3
  local deadline=$((SECONDS + limit))
  while :; do
    alive "$what"
    shoot "$name"
    if "$@"; then
      log "ok: $what"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: not seen within $limit s (see $name.png)"
    sleep 0.2
  done
}

# Pointer moves and clicks in client coordinates, with the real pointer.
point() { xdotool mousemove --window "$win" "$1" "$2"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# Waits for Qt's open dialog, gives it the keyboard and accepts the name it proposes.
accept_open_dialog() {
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -n1)
  [ -n "$dialog" ] || fail "no open dialog within 10 s after $1"
  shoot "$2"
  timeout 5 xdotool windowfocus --sync "$dialog" || fail "the open dialog did not take the focus"
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the open dialog is still there 5 s after Enter"
}

# ---- The scenario ------------------------------------------------------------------------------

# 1. The level-1 map fills the viewport.
viewport_area=$((873 * 713))
map_shown() { [ "$(count_colour "$shot" "$viewport" '#F0F0F0')" -lt $((viewport_area / 10)) ]; }
wait_for 01-start "map in the viewport" 10 map_shown
start_shot=$shot
[ "$(count_colour "$start_shot" "$viewport" '#FF0000')" -eq 0 ] ||
  fail "red marks before any transmitter was loaded"

# 2. The pointer over the map fills the coordinate read-out; another place gives other values.
readout_empty=$(count_dark "$start_shot" "$readout")
point 200 150
readout_filled() { [ "$(count_dark "$shot" "$readout")" -gt $((readout_empty + 40)) ]; }
wait_for 02-pointer-a "coordinate read-out filled" 10 readout_filled
pointer_a=$shot
point 600 500
readout_moved() { [ "$(count_changed "$pointer_a" "$shot" "$readout")" -gt 20 ]; }
wait_for 03-pointer-b "coordinate read-out follows the pointer" 10 readout_moved
before_load=$shot

# 3. The transmitters through the real dialog: red marks on the map, lines in the list.
click 956 20
accept_open_dialog "Načti vysílače" 04-dialog-transmitters
marks_and_list() {
  [ "$(count_colour "$shot" "$viewport" '#FF0000')" -gt 20 ] &&
    [ "$(count_changed "$before_load" "$shot" "$list_box")" -gt 500 ]
}
wait_for 05-transmitters "transmitter marks and list" 10 marks_and_list
marks_shot=$shot
log "red mark pixels: $(count_colour "$marks_shot" "$viewport" '#FF0000')"

# A known point: the top-most red pixel's row, its left-most red pixel.
bbox=$(convert "$marks_shot" -crop "$viewport" +repage -fill black +opaque '#FF0000' \
  -fill white -opaque '#FF0000' -trim -format '%X %Y' info:)
mark_y=$(echo "$bbox" | awk '{print $2 + 0}')
row=$(region 0 "$mark_y" 873 1)
mark_x=$(convert "$marks_shot" -crop "$row" +repage txt:- | grep -m1 '#FF0000' | cut -d, -f1)
[ -n "$mark_x" ] || fail "no red pixel in viewport row $mark_y"
[ "$(pixel "$marks_shot" "$mark_x" "$mark_y")" = FF0000 ] || fail "no mark at $mark_x,$mark_y"
log "a mark at viewport $mark_x,$mark_y"

# 4. The radius profiles through the real dialog; the count box appears.
click 956 52
accept_open_dialog "Načti poloměry" 06-dialog-radii
edit_shown() { [ "$(count_colour "$shot" "$(region 994 74 21 17)" '#FFFFFF')" -gt 200 ]; }
wait_for 07-radii "radius count box shown" 10 edit_shown
before_typing=$shot

# 5. Three circles a transmitter; "Vykresli" appears once the box has text.
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus back"
click 1004 82
xdotool type --delay 50 3
draw_button=$(region 896 128 121 25)
draw_shown() { [ "$(count_changed "$before_typing" "$shot" "$draw_button")" -gt 100 ]; }
wait_for 08-count "\"Vykresli\" shown after typing the count" 10 draw_shown

click 956 140
point 400 300
point 410 310
circles_drawn() {
  [ "$(count_colour "$shot" "$viewport" '#F30D0D')" -gt 100 ] &&
    [ "$(count_colour "$shot" "$viewport" '#0606FB')" -gt 100 ] &&
    [ "$(count_colour "$shot" "$viewport" '#047F18')" -gt 100 ]
}
wait_for 09-circles "circles in the three first colours" 10 circles_drawn
circles_shot=$shot
for c in '#F30D0D' '#0606FB' '#047F18'; do
  log "circle $c pixels: $(count_colour "$circles_shot" "$viewport" "$c")"
done
[ "$(pixel "$circles_shot" "$mark_x" "$mark_y")" = FF0000 ] ||
  fail "the mark at $mark_x,$mark_y is gone after drawing the circles"
around=$(region $((mark_x - 40)) $((mark_y - 40)) 81 81)
[ "$(count_colour "$circles_shot" "$around" '#F30D0D')" -gt 0 ] ||
  fail "no first circle within 40 pixels of the mark at $mark_x,$mark_y"

# 6. The signal read-outs: distance and delay to the nearest transmitter follow the pointer.
[ "$(count_dark "$circles_shot" "$signal_labels")" -eq 0 ] ||
  fail "distance and delay shown before \"Zobraz údaje o signálu\""
click 956 172
point $((mark_x + 30)) $((mark_y + 20))
signal_shown() { [ "$(count_dark "$shot" "$signal_labels")" -gt 40 ]; }
wait_for 10-signal "distance and delay read-outs" 10 signal_shown
signal_a=$shot
point $((mark_x + 5)) $((mark_y + 3))
signal_moved() { [ "$(count_changed "$signal_a" "$shot" "$signal_labels")" -gt 20 ]; }
wait_for 11-signal-moved "distance read-out follows the pointer" 10 signal_moved
before_zoom=$shot

# 7. The zoom bar's right arrow: level 2, another map, the marks and circles redrawn on it.
click 985 312
zoomed() {
  [ "$(count_changed "$before_zoom" "$shot" "$zoom_label")" -gt 5 ] &&
    [ "$(count_changed "$before_zoom" "$shot" "$viewport")" -gt $((viewport_area / 4)) ] &&
    [ "$(count_colour "$shot" "$viewport" '#FF0000')" -gt 0 ] &&
    [ "$(count_colour "$shot" "$viewport" '#F30D0D')" -gt 100 ]
}
wait_for 12-zoom-2 "level 2 with marks and circles" 15 zoomed
map_shown || fail "no map in the viewport at level 2"

# 8. "Konec" and "Yes": the program ends by itself, with status 0.
click 933 708
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' 2>/dev/null | head -n1)
[ -n "$box" ] || fail "no confirmation box after \"Konec\""
shoot 13-confirm
timeout 5 xdotool windowfocus --sync "$box" || fail "the confirmation box did not take the focus"
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 10 s after \"Konec\" and Yes"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
written=$(find "$app_home" -type f | head -n 5)
[ -z "$written" ] || fail "the program wrote settings: $written"

log "passed"
exit 0
