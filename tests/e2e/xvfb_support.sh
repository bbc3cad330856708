# Sourced by the window tests: a scratch folder, a virtual X screen, the game's window on it, and taps in design
# points. The caller keeps the process id of the game it starts in `app`.

# Exits 77 (skipped) unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed; the window test needs $*"
      exit 77
    fi
  done
}

# Sets `work` to a new scratch folder; on exit the game (`app`) and Xvfb are stopped and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  trap cleanup_work_folder EXIT
}

cleanup_work_folder() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}

# fail REASON: says why, shows the game's log and output from the scratch folder, and exits 1.
fail() {
  echo "FAIL: $*"
  echo "--- game log"; cat "$work/run.log" 2>/dev/null
  echo "--- output"; cat "$work/out.txt" 2>/dev/null
  exit 1
}

# one_shot_package PACKAGE LEVELC FIXTURE: the app package linked into "$work/package" with its first level
# swapped for FIXTURE, a level won by one shot, so a test does not depend on the shooter's colours.
one_shot_package() {
  cp -rs "$1" "$work/package"
  rm "$work/package/LevelData/Forest/Forest_1.xml"
  "$2" compile "$3" "$work/package/LevelData/Forest/Forest_1.xml" || fail "cannot compile the test level"
}

# Starts Xvfb on a free display and exports DISPLAY. Sets `xvfb` to its process id.
start_xvfb() {
  # Xvfb picks a free display itself and writes its number to the given descriptor.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  unset SDL_VIDEODRIVER
}

# wait_for_log FILE TEXT SECONDS: true once FILE has a line containing TEXT.
wait_for_log() {
  local i
  for i in $(seq $(($3 * 10))); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_window PID SECONDS: sets `window` to the id of the window process PID mapped. (By process, not by
# title: a process in a UTF-8 locale, such as a JVM, gets a title xdotool cannot read.)
wait_for_window() {
  window=""
  for _ in $(seq $(($2 * 10))); do
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

# tap X Y: presses and releases the mouse at design point (X, Y), origin bottom left, through the letter-box of
# the window's inside. Sets `px` and `py` to the window pixel.
tap() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 540; if (h / 960 < s) s = h / 960
    printf "%d %d\n", (w - 540 * s) / 2 + x * s, (h - 960 * s) / 2 + (960 - y) * s }')
  xdotool mousemove --window "$window" "$px" "$py"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
