# Helpers for tests that drive the real program on a virtual X display (sourced, bash): Xvfb picks
# a free display, screenshots of the whole screen are judged with ImageMagick, the real pointer and
# keyboard go through xdotool. Used by tests/e2e/e2e.sh, tests/e2e/desktop.sh,
# tests/e2e/window_manager.sh and tests/package/package_test.sh.

# The program's messages in English whatever the machine's settings say, as the checks read them:
# a catalogue is chosen by LC_ALL, LC_MESSAGES, LANG (po/). The other categories keep their
# values.
x11_english_messages() {
  if [ -n "${LC_ALL:-}" ]; then
    export LANG=$LC_ALL
    unset LC_ALL
  fi
  export LC_MESSAGES=C
}

# The arguments of a script that runs the built program: <vysilmapa> <mapgen> <source dir>, as
# app_exe, mapgen_exe and source_dir (absolute paths).
x11_program_arguments() {
  if [ $# -ne 3 ]; then
    echo "usage: $0 <vysilmapa> <mapgen> <source dir>" >&2
    exit 2
  fi
  app_exe=$(realpath "$1")
  mapgen_exe=$(realpath "$2")
  source_dir=$(realpath "$3")
}

# Exits 77 (skip) when one of the tools is missing; under CI=true everything is installed, so a
# missing tool fails there instead.
x11_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      if [ "${CI:-}" = true ]; then
        echo "FAIL: $tool is not installed (scripts/install-deps.sh), and CI=true does not skip"
        exit 1
      fi
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# The scaffolding of a test script, called once the tools are there:
#   x11_begin_test <name> <keep variable> <pid variables> <kept patterns>...
# Makes the work folder $work (vysilmapa-<name>.XXXXXX under $TMPDIR or /tmp) and defines log and
# fail. On exit it stops the processes whose ids the named variables then hold (a space-separated
# list of names), and after a failure (any status but 0 and 77) copies the files matching the
# patterns (relative to $work) into /tmp/vysilmapa-<name>-failure. The work folder goes unless
# the keep variable is 1. fail prints the program's output, $work/app.log.
x11_begin_test() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/vysilmapa-$1.XXXXXX")
  x11_failure_dir=/tmp/vysilmapa-$1-failure
  x11_keep_variable=$2
  x11_pid_variables=$3
  shift 3
  x11_kept_patterns=("$@")
  x11_started=$SECONDS
  trap x11_cleanup EXIT
  trap 'exit 1' INT TERM
}

log() { printf '[%3ds] %s\n' $((SECONDS - ${x11_started:-0})) "$*"; }

fail() {
  echo "FAIL: $*"
  if [ -s "${work:-}/app.log" ]; then
    echo "--- program output ---"
    cat "$work/app.log"
  fi
  exit 1
}

x11_cleanup() {
  local status=$? variable
  for variable in $x11_pid_variables; do
    x11_stop "${!variable:-}"
  done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    rm -rf "$x11_failure_dir"
    mkdir -p "$x11_failure_dir"
    # The patterns are globbed here, in the work folder, whatever its path holds.
    # shellcheck disable=SC2068
    (cd "$work" && cp ${x11_kept_patterns[@]} "$x11_failure_dir"/ 2>/dev/null)
    echo "Screenshots and logs of the failed run: $x11_failure_dir"
  fi
  if [ "${!x11_keep_variable:-0}" = 1 ]; then
    echo "Work folder kept: $work"
  else
    rm -rf "$work"
  fi
}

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
# the folder given; the screen is 1280x1024 unless a second argument (WxHxDepth) says otherwise.
x11_start_display() {
  local dir=$1 screen=${2:-1280x1024x24}
  # -displayfd lets the server pick a free display and say which once it accepts connections;
  # -noreset keeps it up between one program ending and the next starting.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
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

# What a run of the window needs: the sample maps made into $run_dir, a virtual display (the
# screen as x11_start_display takes it, WxHxDepth or the default), a runtime folder and a home of
# the program's own in $app_home (it keeps no settings, so nothing may appear there). A failure
# ends the test.
x11_prepare_window_run() {
  QT_QPA_PLATFORM=offscreen "$mapgen_exe" "$run_dir" "$source_dir/tools/mapgen/places.csv" \
    >"$work/mapgen.log" 2>&1 || fail "mapgen failed: $(cat "$work/mapgen.log")"
  x11_start_display "$work" "$@" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export XDG_RUNTIME_DIR=$work/xdg
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  app_home=$work/home
  mkdir -p "$app_home/.config"
}

# The visible windows whose name matches the (case-insensitive) pattern, one id a line.
x11_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

x11_shoot() { import -window root "$1"; }

# A screenshot of the whole screen under a step's name, in the folder $shots; its path in $shot.
x11_shoot_step() {
  shot=$shots/$1.png
  x11_shoot "$shot" 2>>"$work/import.log" || fail "screenshot failed"
}

# Shoots under the step's name until the check passes or time runs out; the program ($app_pid)
# must live.
#   x11_wait_for <step name> <what is awaited> <seconds> <check command>...
x11_wait_for() {
  local name=$1 what=$2 limit=$3
  shift 3
  local deadline=$((SECONDS + limit))
  while :; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program has ended ($what)"
    x11_shoot_step "$name"
    if "$@"; then
      log "ok: $what"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: not seen within $limit s (see $name.png)"
    sleep 0.2
  done
}

# Waits up to 20 s for the program's ($app_pid) visible main window "Vysilmapa"; its id in win,
# its place on the screen in win_x and win_y, its size in WIDTH and HEIGHT. Hidden helper windows
# carry the same name in other case, so visible only.
x11_wait_main_window() {
  win=""
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program has ended before its window showed"
    win=$(x11_windows '^Vysilmapa$' | head -n1)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || fail "no visible window \"Vysilmapa\" within 20 s"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  win_x=$X
  win_y=$Y
}

# A region of the main window's client area, as an ImageMagick geometry on the screen.
x11_region() { echo "${3}x${4}+$((win_x + $1))+$((win_y + $2))"; }

# Pixels of exactly one colour in a region (an ImageMagick geometry) of a screenshot.
x11_count_colour() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
