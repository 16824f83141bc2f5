#!/usr/bin/env bash
# Nothing lost, with the real program on a virtual display: a mark dragged, the program killed
# with SIGKILL, started again; the journal is offered at start (kept for later), then when the
# file is loaded ("Obnovit"): the mark stands where it was dropped, the edit unsaved; Ctrl+S
# writes it. Stopped as a session's end stops it, the program leaves no lock behind. Usage:
#   obnova.sh <vysilmapa> <mapgen> <source dir>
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
x11_begin_test e2e_obnova E2E_KEEP "app_pid x11_xvfb_pid" 'shots/*.png' '*.log'
run_dir=$work/run
shots=$work/shots
mkdir -p "$run_dir" "$shots"

log "making the maps"
x11_prepare_window_run
cp "$source_dir"/samples/*.dat "$run_dir"/ || fail "no sample files in $source_dir/samples"
state=$app_home/.local/state/vysilmapa

start_program() {
  (cd "$run_dir" && HOME=$app_home XDG_CONFIG_HOME=$app_home/.config QT_QPA_PLATFORM=xcb \
    exec "$app_exe") >>"$work/app.log" 2>&1 &
  app_pid=$!
}

pixel() {
  convert "$1" -format "%[hex:p{$((win_x + $2)),$((win_y + $3))}]" info: | cut -c1-6
}
wait_title() {
  local title
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$win")
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the title is '$title', not '$1', after 5 s"
}
# Waits for a box of this title, gives it the keyboard and presses the key.
answer_box() {
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$box" ] || fail "no box \"$1\" within 10 s ($3)"
  x11_shoot_step "$3"
  timeout 5 xdotool windowfocus --sync "$box" || fail "the box \"$1\" did not take the focus"
  xdotool key "$2"
  for _ in $(seq 50); do
    x11_windows "^$1\$" >/dev/null || return 0
    sleep 0.1
  done
  fail "the box \"$1\" is still there 5 s after $2 ($3)"
}
load_transmitters() {
  xdotool mousemove --window "$win" 956 20 click 1
  answer_box Open Return "$1"
}
marks() { [ "$(x11_count_colour "$shot" "$viewport" '#FF0000')" -gt 20 ]; }
map_shown() { [ "$(x11_count_colour "$shot" "$viewport" '#F0F0F0')" -lt $((873 * 713 / 10)) ]; }

# ---- 1. A mark dragged, then the program killed --------------------------------------------------

log "display $DISPLAY"
start_program
x11_wait_main_window
viewport=$(x11_region 0 0 873 713)
x11_wait_for 01-start "map in the viewport" 10 map_shown
load_transmitters 02-open
x11_wait_for 03-loaded "transmitter marks" 10 marks
marks_shot=$shot
bbox=$(convert "$marks_shot" -crop "$viewport" +repage -fill black +opaque '#FF0000' \
  -fill white -opaque '#FF0000' -trim -format '%X %Y' info:)
mark_y=$(echo "$bbox" | awk '{print $2 + 0}')
row=$(x11_region 0 "$mark_y" 873 1)
mark_x=$(convert "$marks_shot" -crop "$row" +repage txt:- | grep -m1 '#FF0000' | cut -d, -f1)
[ -n "$mark_x" ] || fail "no red pixel in viewport row $mark_y"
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
dropped() { [ "$(pixel "$shot" "$drop_x" "$drop_y")" = FF0000 ]; }
x11_wait_for 04-dragged "the mark where it was dropped" 10 dropped
wait_title "souradnice.dat* – Vysilmapa" "after the drag"
journaled() { ls "$state"/*.denik >/dev/null 2>&1; }
for _ in $(seq 50); do journaled && break; sleep 0.1; done
journaled || fail "no journal in $state after the drag"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
cmp -s "$run_dir/souradnice.dat" "$source_dir/samples/souradnice.dat" ||
  fail "the file changed though it was never saved"
log "ok: killed with the drag unsaved"

# ---- 2. Started again: offered at start, kept; restored at the load --------------------------------

start_program
answer_box "Potvrzení" Escape 05-offered-at-start
x11_wait_main_window
viewport=$(x11_region 0 0 873 713)
x11_wait_for 06-restart "map in the viewport" 10 map_shown
journaled || fail "the journal is gone though its question was cancelled"
load_transmitters 07-open
# "Obnovit" is the question's default button.
answer_box "Potvrzení" Return 08-restore
x11_wait_for 09-restored "the mark where it was dropped" 10 marks dropped
[ "$(pixel "$shot" "$grab_x" "$grab_y")" != FF0000 ] || fail "the mark is where it was taken"
wait_title "souradnice.dat* – Vysilmapa" "after Obnovit"
timeout 5 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
xdotool key ctrl+s
wait_title "souradnice.dat – Vysilmapa" "after Ctrl+S"
changed=$(diff <(tr -d '\r' <"$run_dir/souradnice.dat") \
  <(tr -d '\r' <"$source_dir/samples/souradnice.dat") | grep -c '^<')
[ "$changed" -eq 1 ] || fail "Ctrl+S: $changed lines changed, not 1"
journaled && fail "a journal is left after the save: $(ls "$state")"
x11_shoot_step 10-saved
log "ok: restored and saved"

# ---- 3. Stopped as a session's end stops it: no lock is left ------------------------------------

x11_stop "$app_pid"
app_pid=""
left=$(find "$state" -type f 2>/dev/null)
[ -z "$left" ] || fail "left in the state folder after the program stopped: $left"

log "passed"
exit 0
