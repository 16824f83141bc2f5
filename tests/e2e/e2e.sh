#!/usr/bin/env bash
# The real program on a virtual display, driven by the real pointer and keyboard (XTEST through
# xdotool) and judged by screenshots of the whole screen. Usage:
#   e2e.sh <vysilmapa> <mapgen> <source dir>
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool, outside CI). E2E_KEEP=1 keeps the work
# folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
x11_program_arguments "$@"
x11_english_messages

x11_require Xvfb xdotool
for tool in import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: ImageMagick's $tool is not installed (scripts/install-deps.sh)"
    exit 1
  fi
done

app_pid=""
x11_xvfb_pid=""
x11_begin_test e2e E2E_KEEP "app_pid x11_xvfb_pid" 'shots/*.png' '*.log'
run_dir=$work/run
shots=$work/shots
mkdir -p "$run_dir" "$shots"

# ---- The folder the program runs in: the sample maps and files ---------------------------------

log "making the maps"
x11_prepare_window_run
cp "$source_dir"/samples/*.dat "$run_dir"/ || fail "no sample files in $source_dir/samples"

# ---- Display and program -----------------------------------------------------------------------

log "display $DISPLAY"
(cd "$run_dir" && HOME=$app_home XDG_CONFIG_HOME=$app_home/.config QT_QPA_PLATFORM=xcb \
  exec "$app_exe") >"$work/app.log" 2>&1 &
app_pid=$!

x11_wait_main_window
log "window $win at $win_x,$win_y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq 1066 ] && [ "$HEIGHT" -eq 730 ] || fail "window is ${WIDTH}x$HEIGHT, not 1066x730"

# ---- Helpers: screen, regions, pointer --------------------------------------------------------

viewport=$(x11_region 0 0 873 713)
readout=$(x11_region 944 640 98 41)
list_box=$(x11_region 896 440 161 161)
signal_labels=$(x11_region 976 200 46 49)
zoom_label=$(x11_region 984 280 12 13)

# The pictures of the user's guide (docs/navod.md names them navod/<name>.png), cut from this
# run's screenshots: the main window's client area, or another window's. They go to
# $E2E_PICTURES (CMake sets the build tree's folder), from where scripts/guide-pictures.sh copies
# them into docs/navod/.
pictures=${E2E_PICTURES:-$work/navod}
mkdir -p "$pictures" || fail "cannot make $pictures"
guide_picture() {  # <name> <screenshot> [geometry on the screen]
  convert "$2" -crop "${3:-$(x11_region 0 0 1066 730)}" +repage -strip "$pictures/$1.png" ||
    fail "the guide's picture $1 cannot be cut from $2"
}
# A window's place on the screen, as an ImageMagick geometry.
window_geometry() {
  (eval "$(xdotool getwindowgeometry --shell "$1")" && echo "${WIDTH}x$HEIGHT+$X+$Y")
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

# Waits up to 5 s for the main window's title to read as given: the title comes to the X server
# a moment after what changed it.
wait_title() {
  local title
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$win")
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the title is '$title', not '$1', after 5 s"
}

# Pointer moves and clicks in client coordinates, with the real pointer.
point() { xdotool mousemove --window "$win" "$1" "$2"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# Waits for Qt's open dialog, gives it the keyboard and accepts the name it proposes.
accept_open_dialog() {
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -n1)
  [ -n "$dialog" ] || fail "no open dialog within 10 s after $1"
  x11_shoot_step "$2"
  timeout 5 xdotool windowfocus --sync "$dialog" || fail "the open dialog did not take the focus"
  xdotool key Return
  for _ in $(seq 50); do
    x11_windows '^Open$' >/dev/null || return 0
    sleep 0.1
  done
  fail "the open dialog is still there 5 s after Enter"
}

# ---- The scenario ------------------------------------------------------------------------------

# 1. The level-1 map fills the viewport.
viewport_area=$((873 * 713))
map_shown() { [ "$(x11_count_colour "$shot" "$viewport" '#F0F0F0')" -lt $((viewport_area / 10)) ]; }
x11_wait_for 01-start "map in the viewport" 10 map_shown
start_shot=$shot
guide_picture start "$start_shot"
[ "$(x11_count_colour "$start_shot" "$viewport" '#FF0000')" -eq 0 ] ||
  fail "red marks before any transmitter was loaded"

# 2. The pointer over the map fills the coordinate read-out; another place gives other values.
readout_empty=$(count_dark "$start_shot" "$readout")
point 200 150
readout_filled() { [ "$(count_dark "$shot" "$readout")" -gt $((readout_empty + 40)) ]; }
x11_wait_for 02-pointer-a "coordinate read-out filled" 10 readout_filled
pointer_a=$shot
point 600 500
readout_moved() { [ "$(count_changed "$pointer_a" "$shot" "$readout")" -gt 20 ]; }
x11_wait_for 03-pointer-b "coordinate read-out follows the pointer" 10 readout_moved
before_load=$shot

# 3. The transmitters through the real dialog: red marks on the map, lines in the list.
click 956 20
accept_open_dialog "Načti vysílače" 04-dialog-transmitters
marks_and_list() {
  [ "$(x11_count_colour "$shot" "$viewport" '#FF0000')" -gt 20 ] &&
    [ "$(count_changed "$before_load" "$shot" "$list_box")" -gt 500 ]
}
x11_wait_for 05-transmitters "transmitter marks and list" 10 marks_and_list
marks_shot=$shot
guide_picture vysilace "$marks_shot"
log "red mark pixels: $(x11_count_colour "$marks_shot" "$viewport" '#FF0000')"

# A known point: the top-most red pixel's row, its left-most red pixel.
bbox=$(convert "$marks_shot" -crop "$viewport" +repage -fill black +opaque '#FF0000' \
  -fill white -opaque '#FF0000' -trim -format '%X %Y' info:)
mark_y=$(echo "$bbox" | awk '{print $2 + 0}')
row=$(x11_region 0 "$mark_y" 873 1)
mark_x=$(convert "$marks_shot" -crop "$row" +repage txt:- | grep -m1 '#FF0000' | cut -d, -f1)
[ -n "$mark_x" ] || fail "no red pixel in viewport row $mark_y"
[ "$(pixel "$marks_shot" "$mark_x" "$mark_y")" = FF0000 ] || fail "no mark at $mark_x,$mark_y"
log "a mark at viewport $mark_x,$mark_y"

# 4. The radius profiles through the real dialog; the count box appears.
click 956 52
accept_open_dialog "Načti poloměry" 06-dialog-radii
edit_shown() { [ "$(x11_count_colour "$shot" "$(x11_region 994 74 21 17)" '#FFFFFF')" -gt 200 ]; }
x11_wait_for 07-radii "radius count box shown" 10 edit_shown
before_typing=$shot

# 5. Three circles a transmitter; "Vykresli" appears once the box has text.
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus back"
click 1004 82
xdotool type --delay 50 3
draw_button=$(x11_region 896 128 121 25)
draw_shown() { [ "$(count_changed "$before_typing" "$shot" "$draw_button")" -gt 100 ]; }
x11_wait_for 08-count "\"Vykresli\" shown after typing the count" 10 draw_shown

click 956 140
point 400 300
point 410 310
circles_drawn() {
  [ "$(x11_count_colour "$shot" "$viewport" '#F30D0D')" -gt 100 ] &&
    [ "$(x11_count_colour "$shot" "$viewport" '#0606FB')" -gt 100 ] &&
    [ "$(x11_count_colour "$shot" "$viewport" '#047F18')" -gt 100 ]
}
x11_wait_for 09-circles "circles in the three first colours" 10 circles_drawn
circles_shot=$shot
guide_picture kruhy "$circles_shot"
for c in '#F30D0D' '#0606FB' '#047F18'; do
  log "circle $c pixels: $(x11_count_colour "$circles_shot" "$viewport" "$c")"
done
[ "$(pixel "$circles_shot" "$mark_x" "$mark_y")" = FF0000 ] ||
  fail "the mark at $mark_x,$mark_y is gone after drawing the circles"
around=$(x11_region $((mark_x - 40)) $((mark_y - 40)) 81 81)
[ "$(x11_count_colour "$circles_shot" "$around" '#F30D0D')" -gt 0 ] ||
  fail "no first circle within 40 pixels of the mark at $mark_x,$mark_y"

# 6. The signal read-outs: distance and delay to the nearest transmitter follow the pointer.
[ "$(count_dark "$circles_shot" "$signal_labels")" -eq 0 ] ||
  fail "distance and delay shown before \"Zobraz údaje o signálu\""
click 956 172
point $((mark_x + 30)) $((mark_y + 20))
signal_shown() { [ "$(count_dark "$shot" "$signal_labels")" -gt 40 ]; }
x11_wait_for 10-signal "distance and delay read-outs" 10 signal_shown
signal_a=$shot
guide_picture signal "$signal_a"
point $((mark_x + 5)) $((mark_y + 3))
signal_moved() { [ "$(count_changed "$signal_a" "$shot" "$signal_labels")" -gt 20 ]; }
x11_wait_for 11-signal-moved "distance read-out follows the pointer" 10 signal_moved
before_zoom=$shot

# 7. The mark dragged with the real pointer: the transmitter moves there, ringed, the title says
#    the file has unsaved edits; Ctrl+S writes it, one line changed, the old file kept as .bak.
# The mark's red inside is 2 x 2 from one left of and above the transmitter's pixel.
grab_x=$((mark_x + 1))
grab_y=$((mark_y + 1))
xdotool mousemove --window "$win" "$grab_x" "$grab_y" mousedown 1
for k in 1 2 3 4 5 6; do
  xdotool mousemove --window "$win" $((grab_x + 10 * k)) $((grab_y + 6 * k))
  sleep 0.05
done
xdotool mouseup 1
drop_x=$((grab_x + 60))
drop_y=$((grab_y + 36))
# The ring: white at radius 8, black at 7, above the transmitter's pixel.
ringed() {
  [ "$(pixel "$shot" "$drop_x" $((drop_y - 8)))" = FFFFFF ] &&
    [ "$(pixel "$shot" "$drop_x" $((drop_y - 7)))" = 000000 ] &&
    [ "$(pixel "$shot" "$drop_x" "$drop_y")" = FF0000 ]
}
x11_wait_for 12-dragged "the mark ringed where it was dropped" 10 ringed
guide_picture upravy "$shot"
[ "$(pixel "$shot" "$grab_x" "$grab_y")" != FF0000 ] || fail "the mark is still where it was taken"
wait_title "souradnice.dat* – Vysilmapa" "after the drag"
cmp -s "$run_dir/souradnice.dat" "$source_dir/samples/souradnice.dat" ||
  fail "the file changed before it was saved"
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key ctrl+s
# The title tells the save has ended; the file is compared after that.
wait_title "souradnice.dat – Vysilmapa" "after Ctrl+S"
changed=$(diff <(tr -d '\r' <"$run_dir/souradnice.dat") \
  <(tr -d '\r' <"$source_dir/samples/souradnice.dat") | grep -c '^<')
[ "$changed" -eq 1 ] || fail "Ctrl+S: $changed lines changed, not 1"
cmp -s "$run_dir/souradnice.dat.bak" "$source_dir/samples/souradnice.dat" ||
  fail "Ctrl+S: the old file is not kept as souradnice.dat.bak"
x11_shoot_step 13-saved
log "ok: a mark dragged to $drop_x,$drop_y and saved"
before_zoom=$shot

# 8. The zoom bar's right arrow: level 2, another map, the marks and circles redrawn on it.
click 985 312
zoomed() {
  [ "$(count_changed "$before_zoom" "$shot" "$zoom_label")" -gt 5 ] &&
    [ "$(count_changed "$before_zoom" "$shot" "$viewport")" -gt $((viewport_area / 4)) ] &&
    [ "$(x11_count_colour "$shot" "$viewport" '#FF0000')" -gt 0 ] &&
    [ "$(x11_count_colour "$shot" "$viewport" '#F30D0D')" -gt 100 ]
}
x11_wait_for 14-zoom-2 "level 2 with marks and circles" 15 zoomed
map_shown || fail "no map in the viewport at level 2"
guide_picture uroven2 "$shot"

# 9. Level 3, the map dragged with the real pointer across its whole width and partway back: the
#    picture the drag steps leave is the one "Vykresli" composes anew for the same view.
before_zoom=$shot
click 985 312
level3() { [ "$(count_changed "$before_zoom" "$shot" "$viewport")" -gt $((viewport_area / 4)) ]; }
x11_wait_for 15-zoom-3 "level 3" 15 level3
# A press within 5 pixels of a mark takes the transmitter: each drag starts where no mark is.
no_mark_at() {
  [ "$(x11_count_colour "$shot" "$(x11_region $(($1 - 7)) $(($2 - 7)) 15 15)" '#FF0000')" -eq 0 ]
}
# The picture has come to rest: two shots in a row that show the same viewport.
settled() {
  local same=1
  [ -f "$work/settled.png" ] &&
    [ "$(count_changed "$work/settled.png" "$shot" "$viewport")" -eq 0 ] && same=0
  cp "$shot" "$work/settled.png"
  return $same
}
# The map moved with the pointer: the 41 x 41 pixels around the press in the shot before the drag
# are, in this shot, around where the pointer was released.
#   followed <shot before> <pressed x> <y> <released x> <y>
followed() {
  convert "$1" -crop "$(x11_region $(($2 - 20)) $(($3 - 20)) 41 41)" +repage "$work/pressed.png"
  convert "$shot" -crop "$(x11_region $(($4 - 20)) $(($5 - 20)) 41 41)" +repage "$work/released.png"
  [ "$(compare -metric AE "$work/pressed.png" "$work/released.png" null: 2>&1)" = 0 ]
}
# The viewport changed by more than a quarter since the shot given.
moved_from() { [ "$(count_changed "$1" "$shot" "$viewport")" -gt $((viewport_area / 4)) ]; }
# One drag of the map across the viewport by dx, from a place with no mark; after it, the proof
# that the map moved: with "follows", the map under the press ends under the release pixel for
# pixel (a drag the map's edge cannot stop); with "moves", the viewport changed; with "any",
# nothing (a drag that may find the map already at its edge).
drag_map() {
  local dx=$1 proof=$2 y
  rm -f "$work/settled.png"
  x11_wait_for 16-before-drag "the picture at rest before a drag by $dx" 10 settled
  local before=$shot
  cp "$before" "$work/before-drag.png"
  for y in 356 300 420 240 480 180 540 120 600; do
    local x0=$((dx < 0 ? 820 : 50))
    no_mark_at "$x0" "$y" || continue
    xdotool mousemove --window "$win" "$x0" "$y" mousedown 1
    for k in $(seq 1 25); do
      xdotool mousemove --window "$win" $((x0 + dx * k / 25)) $((y + 7 * k / 25))
    done
    xdotool mouseup 1
    case $proof in
      follows)
        x11_wait_for 16-dragged "the map followed the pointer's drag by $dx" 10 \
          followed "$work/before-drag.png" "$x0" "$y" $((x0 + dx)) $((y + 7)) ;;
      moves)
        x11_wait_for 16-dragged "the map moved with the drag by $dx" 10 \
          moved_from "$work/before-drag.png" ;;
    esac
    return 0
  done
  fail "no place without a mark to start a drag from"
}
# The selection's ring from step 7 goes first, with a click on empty map.
x11_shoot_step 16-before-drag
cleared=""
for spot in "436 356" "300 200" "600 500" "200 600"; do
  # shellcheck disable=SC2086
  if no_mark_at $spot; then
    click $spot
    cleared=$spot
    break
  fi
done
[ -n "$cleared" ] || fail "no place without a mark to click the selection away (see 16-before-drag.png)"
# Leftwards to the map's right edge (the first drag moves it; the later ones stop at the edge),
# then back by two drags that the edge cannot stop.
drag_map -770 moves
for dx in -770 -770 -770; do drag_map "$dx" any; done
drag_map 770 follows
drag_map 770 follows
rm -f "$work/settled.png"
x11_wait_for 17-dragged "the drag's last picture shown" 10 settled
dragged_shot=$shot
end_x=$(xdotool getmouselocation --shell | sed -n 's/^X=//p')
end_y=$(xdotool getmouselocation --shell | sed -n 's/^Y=//p')
click 956 140
xdotool mousemove "$end_x" "$end_y"
composed() { [ "$(count_changed "$dragged_shot" "$shot" "$viewport")" -eq 0 ]; }
x11_wait_for 18-composed "the dragged picture equals one composed anew" 10 composed

# 10. "Export…" through the real dialogs: the form, the save dialog proposing the transmitter
#     file's name; the PNG written is the viewport the screen shows. "Tisk…" opens the preview.
view_shot=$shot
wait_window() {  # <title> <step name>: the id of the visible window of that title, focused
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$id" ] || fail "no window \"$1\" within 10 s"
  x11_shoot_step "$2"
  timeout 5 xdotool windowfocus --sync "$id" || fail "the window \"$1\" did not take the focus"
  echo "$id"
}
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key ctrl+e
export_form=$(wait_window '^Export$' 19-export-form)
[ -n "$export_form" ] || fail "no export form after Ctrl+E"
guide_picture export "$shots/19-export-form.png" "$(window_geometry "$export_form")"
xdotool key Return
wait_window '^Save As$' 20-export-save >/dev/null
xdotool key Return
for _ in $(seq 100); do
  [ -s "$run_dir/souradnice.png" ] && break
  sleep 0.1
done
[ -s "$run_dir/souradnice.png" ] || fail "Export: no souradnice.png written"
[ "$(identify -format '%wx%h' "$run_dir/souradnice.png")" = 873x713 ] ||
  fail "Export: the picture is $(identify -format '%wx%h' "$run_dir/souradnice.png")"
# All of the viewport but the column and row under the pan bars.
convert "$view_shot" -crop "$(x11_region 0 0 872 712)" +repage "$work/shown.png"
convert "$run_dir/souradnice.png" -crop 872x712+0+0 +repage "$work/exported.png"
differ=$(compare -metric AE "$work/shown.png" "$work/exported.png" null: 2>&1)
[ "$differ" = 0 ] || fail "Export: $differ pixels differ from the viewport on the screen"
log "ok: the exported PNG is the viewport shown"
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key ctrl+p
wait_window '^Tisk$' 21-print-form >/dev/null
xdotool key Return
preview=$(wait_window '^souradnice.dat$' 22-print-preview)
xdotool key Escape
for _ in $(seq 50); do
  x11_windows '^souradnice.dat$' >/dev/null || break
  sleep 0.1
done
x11_windows '^souradnice.dat$' >/dev/null && fail "the print preview is still open after Esc"
log "ok: the print preview shown and closed"

# 11. "Pokrytí…": the coverage window beside the main one and its overlay over the map under the
#     marks; a mark dragged with the overlay on changes the covered share the window shows; undo
#     and "Zavřít" leave the plan as saved and the map bare.
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
x11_shoot_step 23-before-coverage
before_cover=$shot
click 1028 310
cover=$(wait_window '^Analýza pokrytí$' 23-coverage)
overlaid() { moved_from "$before_cover"; }
x11_wait_for 24-overlay "the coverage overlay over the map" 10 overlaid
cover_geometry=$(xdotool getwindowgeometry --shell "$cover")
cover_x=$(echo "$cover_geometry" | sed -n 's/^X=//p')
cover_y=$(echo "$cover_geometry" | sed -n 's/^Y=//p')
# The figures' lines (covered, 2 or more, 4 or more), in the main window's client coordinates.
figures_lines=$(x11_region $((cover_x - win_x + 8)) $((cover_y - win_y + 128)) 380 90)
overlay_shot=$shot
# Two marks left of where the coverage window may lie over the map (their red insides, as in
# step 3): the first is carried onto the second, so that their rings overlap more.
red_pixels=$(convert "$overlay_shot" -crop "$(x11_region 20 20 560 680)" +repage txt:- |
  grep '#FF0000' | cut -d: -f1)
first=$(echo "$red_pixels" | head -n1)
[ -n "$first" ] || fail "no mark in the left part of the view with the overlay on"
fx=${first%,*}
fy=${first#*,}
second=$(echo "$red_pixels" | awk -F, -v x="$fx" -v y="$fy" \
  '($1 - x) * ($1 - x) + ($2 - y) * ($2 - y) > 900 { print; exit }')
[ -n "$second" ] || fail "no second mark in the left part of the view with the overlay on"
cover_mark_x=$((20 + fx + 1))
cover_mark_y=$((20 + fy + 1))
to_x=$((20 + ${second%,*} + 1 + 12))
to_y=$((20 + ${second#*,} + 1 + 9))
xdotool mousemove --window "$win" "$cover_mark_x" "$cover_mark_y" mousedown 1
for k in 1 2 3 4 5 6; do
  xdotool mousemove --window "$win" $((cover_mark_x + (to_x - cover_mark_x) * k / 6)) \
    $((cover_mark_y + (to_y - cover_mark_y) * k / 6))
  sleep 0.05
done
xdotool mouseup 1
figures_moved() {
  [ "$(count_changed "$overlay_shot" "$shot" "$figures_lines")" -gt 10 ] &&
    [ "$(count_changed "$overlay_shot" "$shot" "$viewport")" -gt 100 ]
}
x11_wait_for 25-coverage-drag "the overlap figures follow a mark dragged onto another" 10 \
  figures_moved
# The guide's picture: both windows, as far as they reach.
cover_w=$(echo "$cover_geometry" | sed -n 's/^WIDTH=//p')
cover_h=$(echo "$cover_geometry" | sed -n 's/^HEIGHT=//p')
left=$((win_x < cover_x ? win_x : cover_x))
top=$((win_y < cover_y ? win_y : cover_y))
right=$((win_x + 1066 > cover_x + cover_w ? win_x + 1066 : cover_x + cover_w))
bottom=$((win_y + 730 > cover_y + cover_h ? win_y + 730 : cover_y + cover_h))
guide_picture pokryti "$shot" "$((right - left))x$((bottom - top))+$left+$top"
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key ctrl+z
wait_title "souradnice.dat – Vysilmapa" "after undoing the drag with the overlay"
xdotool mousemove --window "$win" $((cover_x - win_x + 354)) $((cover_y - win_y + 620)) click 1
for _ in $(seq 50); do
  x11_windows '^Analýza pokrytí$' >/dev/null || break
  sleep 0.1
done
x11_windows '^Analýza pokrytí$' >/dev/null && fail "the coverage window is still open after Zavřít"
# (The mark carried stays selected after the undo: its ring differs, the overlay is gone.)
bare() { [ "$(count_changed "$before_cover" "$shot" "$viewport")" -lt $((viewport_area / 100)) ]; }
x11_wait_for 26-coverage-closed "the map bare again once the coverage window closed" 10 bare

# 12. F1: the user's guide in a window of its own, its pictures shown; the main window stays.
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key F1
# (Its title "Nápověda – Vysilmapa" is UTF-8, which xdotool's pattern takes byte by byte.)
guide=$(wait_window '^N.*pov.*da .* Vysilmapa$' 23-guide)
[ -n "$guide" ] || fail "no guide's window after F1"
guide_picture napoveda "$shots/23-guide.png" "$(window_geometry "$guide")"
# The guide's pictures are shown, not left out: its window is far from one colour.
colours=$(convert "$shots/23-guide.png" -crop "$(window_geometry "$guide")" +repage \
  -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the guide's window shows only $colours colours"
# Every picture the guide names, made by this run.
for name in $(grep -o 'navod/[A-Za-z0-9_-]*\.png' "$source_dir/docs/navod.md" | sort -u); do
  [ -s "$pictures/${name#navod/}" ] || fail "the guide names $name, which this run did not make"
done
log "ok: the guide opened by F1; its pictures made in $pictures"

# 13. "Konec" and "Yes": the program ends by itself, with status 0.
click 933 708
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' 2>/dev/null | head -n1)
[ -n "$box" ] || fail "no confirmation box after \"Konec\""
x11_shoot_step 15-confirm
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
