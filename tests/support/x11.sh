# Helpers for tests that drive the real program on a virtual X display (sourced, bash). Same
# approach as tests/e2e/e2e.sh: Xvfb picks a free display, screenshots of the whole screen are
# judged with ImageMagick, the real pointer and keyboard go through xdotool.

# Ends a process this test started: TERM, up to 5 s, then KILL.
x11_stop() {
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

# Starts Xvfb on a free display and exports DISPLAY; its process id in x11_xvfb_pid. Logs go into
# the folder given.
x11_start_display() {
  local dir=$1
  # -displayfd lets the server pick a free display and say which once it accepts connections;
  # -noreset keeps it up between one program ending and the next starting.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  x11_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$x11_xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  export DISPLAY=":$(head -n1 "$dir/display")"
  unset WAYLAND_DISPLAY
}

# The visible windows whose name matches the (case-insensitive) pattern, one id a line.
x11_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

x11_shoot() { import -window root "$1"; }

# Pixels of exactly one colour in a region (an ImageMagick geometry) of a screenshot.
x11_count_colour() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
