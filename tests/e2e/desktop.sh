#!/usr/bin/env bash
# The real program where no window test reaches: its command line, a missing display, and its
# window on a small screen at scale 2 (a 2560 x 1600 laptop screen, 1280 x 800 logical). Usage:
#   desktop.sh <vysilmapa> <mapgen> <source dir>
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool, outside CI). E2E_KEEP=1 keeps the work
# folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
x11_program_arguments "$@"
x11_english_messages

app_pid=""
x11_xvfb_pid=""
x11_begin_test desktop E2E_KEEP "app_pid x11_xvfb_pid" 'shots/*.png' '*.log' '*.txt'
run_dir=$work/run
shots=$work/shots
mkdir -p "$run_dir" "$shots"

# Runs the program with the arguments given, outside any display; its status in $status, its
# output in out.txt and err.txt.
run() {
  (cd "$run_dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@") \
    >"$work/out.txt" 2>"$work/err.txt"
  status=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

# ---- The command line and no display: nothing needs a display -------------------------------

run "$app_exe" --help
[ "$status" -eq 0 ] || fail "--help: status $status"
grep -q '^usage: vysilmapa' "$work/out.txt" || fail "--help: no usage text"
[ ! -s "$work/err.txt" ] || fail "--help wrote to stderr: $(cat "$work/err.txt")"

run "$app_exe" --version
[ "$status" -eq 0 ] || fail "--version: status $status"
grep -Eq '^vysilmapa [0-9]+\.[0-9]+\.[0-9]+$' "$work/out.txt" || fail "--version: $(cat "$work/out.txt")"

for args in "--nonsense" "souradnice.dat" "--help extra" "-platform offscreen"; do
  # shellcheck disable=SC2086
  run "$app_exe" $args
  [ "$status" -eq 1 ] || fail "'$args': status $status, not 1"
  [ "$(lines "$work/err.txt")" -eq 1 ] || fail "'$args': not one line: $(cat "$work/err.txt")"
  grep -q "unexpected argument" "$work/err.txt" || fail "'$args': $(cat "$work/err.txt")"
done
log "ok: the command line"

# A display number no server serves: neither its socket nor its lock file is there (an X server
# makes both), tried from a random start.
unserved=""
first=$((RANDOM % 1000 + 5000))
for n in $(seq "$first" $((first + 999))); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    unserved=":$n"
    break
  fi
done
[ -n "$unserved" ] || fail "no display number from $first on is free of a server"
for display in "" "$unserved"; do
  if [ -z "$display" ]; then
    run "$app_exe"
  else
    run env DISPLAY="$display" "$app_exe"
  fi
  [ "$status" -eq 1 ] || fail "no display ('$display'): status $status, not 1"
  [ "$(lines "$work/err.txt")" -eq 1 ] || fail "no display: not one line: $(cat "$work/err.txt")"
  grep -q "xvfb-run" "$work/err.txt" || fail "no display: $(cat "$work/err.txt")"
done
log "ok: without a display, one line and status 1"

# ---- The window on a small screen at scale 2 -------------------------------------------------

x11_require Xvfb xdotool
x11_prepare_window_run 2560x1600x24
(cd "$run_dir" && HOME=$app_home XDG_CONFIG_HOME=$app_home/.config QT_QPA_PLATFORM=xcb \
  QT_SCALE_FACTOR=2 exec "$app_exe") >"$work/app.log" 2>&1 &
app_pid=$!
x11_wait_main_window
painted() { [ "$(convert "$shot" -crop "$(x11_region 0 0 200 200)" -format '%[fx:mean>0.05]' info:)" = 1 ]; }
x11_wait_for scale2 "the window painted" 20 painted
log "window $win at $win_x,$win_y size ${WIDTH}x$HEIGHT"
# 1066 x 730 at scale 2, whole on the 2560 x 1600 screen: at the designed left (206 x 2), moved up.
[ "$WIDTH" -eq 2132 ] && [ "$HEIGHT" -eq 1460 ] || fail "window is ${WIDTH}x$HEIGHT, not 2132x1460"
[ "$win_x" -eq 412 ] || fail "window left is $win_x, not the designed 412"
[ "$win_y" -ge 0 ] && [ $((win_y + HEIGHT)) -le 1600 ] || fail "window top $win_y: not on the screen"
[ $((win_y + HEIGHT)) -eq 1600 ] || fail "window top $win_y: moved further than needed"

# The window system is told: a fixed size, and no minimise or maximise among its functions.
hints=$(xprop -id "$win" WM_NORMAL_HINTS _MOTIF_WM_HINTS 2>&1)
echo "$hints" >"$work/hints.txt"
grep -q "program specified minimum size: 2132 by 1460" <<<"$hints" || fail "minimum size: $hints"
grep -q "program specified maximum size: 2132 by 1460" <<<"$hints" || fail "maximum size: $hints"
motif=$(grep '_MOTIF_WM_HINTS' <<<"$hints" | sed 's/.*= //')
IFS=', ' read -r -a mwm <<<"$motif"
# flags, functions, decorations: bit 3 minimise, bit 4 maximise (functions), 5 and 6 (decorations).
[ "${#mwm[@]}" -ge 3 ] || fail "no motif hints: $hints"
(( (mwm[1] & 1) == 0 && (mwm[1] & 0x18) == 0 )) || fail "functions allow minimise or maximise: $motif"
(( (mwm[2] & 1) == 0 && (mwm[2] & 0x60) == 0 )) || fail "decorations offer minimise or maximise: $motif"
log "ok: the window fits the screen at scale 2, fixed size, no minimise or maximise"
exit 0
