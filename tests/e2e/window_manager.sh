#!/usr/bin/env bash
# The real program's window under a window manager (openbox) on a small screen at scale 2 (a
# 2560 x 1600 laptop screen, 1280 x 800 logical), started again and again: the manager's frame
# comes a moment after the window maps, and in every start the window with its frame must end up
# whole on the screen, at the designed left, moved up no further than needed. The frame is the one
# the manager publishes on the window (_NET_FRAME_EXTENTS). Usage:
#   window_manager.sh <vysilmapa> <mapgen> <source dir>
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool, xwininfo, xprop or openbox, outside CI).
# WM_STARTS sets the number of starts (10); E2E_KEEP=1 keeps the work folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
x11_program_arguments "$@"
x11_require Xvfb xdotool xwininfo xprop openbox

starts=${WM_STARTS:-10}
app_pid=""
wm_pid=""
x11_xvfb_pid=""
x11_begin_test window-manager E2E_KEEP "app_pid wm_pid x11_xvfb_pid" 'shots/*.png' '*.log' '*.txt'
run_dir=$work/run
shots=$work/shots
mkdir -p "$run_dir" "$shots"

x11_prepare_window_run 2560x1600x24

# openbox with its default settings (no user's), ready once it names itself on the root window.
HOME=$app_home XDG_CONFIG_HOME=$app_home/.config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox has ended: $(cat "$work/openbox.log")"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
log "openbox runs on $DISPLAY"

# The frame around the main window ($win) as the manager publishes it, in frame_x, frame_y,
# frame_w and frame_h (device pixels); false while it publishes none.
read_frame() {
  local info extents l r t b
  info=$(xwininfo -id "$win" 2>/dev/null) || return 1
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  IFS=', ' read -r l r t b <<<"$extents"
  [ -n "${b:-}" ] || return 1
  frame_x=$(($(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") - l))
  frame_y=$(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info") - t))
  frame_w=$(($(sed -n 's/.*Width: *//p' <<<"$info") + l + r))
  frame_h=$(($(sed -n 's/.*Height: *//p' <<<"$info") + t + b))
  frame="${frame_w}x$frame_h at $frame_x,$frame_y (extents $extents)"
}
on_screen() {
  [ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ $((frame_x + frame_w)) -le 2560 ] &&
    [ $((frame_y + frame_h)) -le 1600 ]
}

off_screen=0
for i in $(seq "$starts"); do
  (cd "$run_dir" && HOME=$app_home XDG_CONFIG_HOME=$app_home/.config QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR=2 exec "$app_exe") >"$work/app.log" 2>&1 &
  app_pid=$!
  x11_wait_main_window
  # The frame comes after the window maps, and the window may move once more with it, or later:
  # the start is judged once the frame has lain on the screen unmoved for 2 s (so a later move is
  # seen), or after 10 s as it lies then.
  deadline=$((SECONDS + 10))
  resting=""
  rest_from=0
  while :; do
    kill -0 "$app_pid" 2>/dev/null || fail "start $i: the program has ended"
    now=$(date +%s%N)
    if read_frame && on_screen; then
      if [ "$frame" != "$resting" ]; then
        resting=$frame
        rest_from=$now
      elif [ $((now - rest_from)) -ge 2000000000 ]; then
        break
      fi
    else
      resting=""
    fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  if [ -z "${frame:-}" ]; then
    fail "start $i: the manager published no frame for the window within 10 s"
  elif ! on_screen; then
    off_screen=$((off_screen + 1))
    log "start $i: OFF the screen: $frame"
    x11_shoot "$shots/start$i.png" 2>>"$work/import.log"
  else
    log "start $i: $frame"
    # The designed left (206 x 2), and moved up only as far as the frame needs: the frame's
    # bottom less than one logical pixel above the screen's.
    [ "$frame_x" -eq 412 ] || fail "start $i: frame left $frame_x, not the designed 412"
    [ $((frame_y + frame_h)) -gt 1598 ] || fail "start $i: moved up further than needed: $frame"
  fi
  frame=""
  x11_stop "$app_pid"
  app_pid=""
done
[ "$off_screen" -eq 0 ] || fail "the window was off the screen in $off_screen of $starts starts"
log "ok: in all $starts starts the window with its frame lies on the screen"
exit 0
