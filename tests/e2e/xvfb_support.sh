# Sourced by the window tests: a scratch folder, a virtual X screen, the game's window on it, waits on what the
# game logs, and taps in design points. The caller keeps the process id of the game it starts in `app` and the
# path of its log (--log) in `game_log`.
#
# The tests run beside the rest of the suite, on CI on two cores, where a screen may take many times its own
# length to come. So nothing here sleeps for a screen: each step waits for the line the game logs once it is
# ready for the step, and every wait is bounded generously, so a slow machine makes a test slower, never failing.

# How long any one step may take before the test gives up.
wait_seconds=60

# deadline [SECONDS]: prints the wall-clock time (in microseconds) SECONDS (wait_seconds) from now, for `before`.
deadline() {
  echo $((${EPOCHREALTIME//[.,]/} + ${1:-$wait_seconds} * 1000000))
}

# before DEADLINE: true until the wall clock passes DEADLINE.
before() {
  [ "${EPOCHREALTIME//[.,]/}" -lt "$1" ]
}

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

# fail REASON: says why, shows every log and output of the scratch folder (the game's, the X server's), exits 1.
fail() {
  echo "FAIL: $*"
  local file
  for file in "$work"/*.log "$work"/*.out; do
    [ -f "$file" ] || continue
    echo "--- ${file##*/}"
    cat "$file"
  done
  exit 1
}

# one_shot_package PACKAGE LEVELC FIXTURE: the app package linked into "$work/package" with its first level
# swapped for FIXTURE, a level won by one shot, so a test does not depend on the shooter's colours.
one_shot_package() {
  cp -rs "$1" "$work/package"
  rm "$work/package/LevelData/Forest/Forest_1.xml"
  "$2" compile "$3" "$work/package/LevelData/Forest/Forest_1.xml" || fail "cannot compile the test level"
}

# Starts Xvfb on a free display, exports DISPLAY and waits until the display takes clients. Sets `xvfb` to its
# process id.
start_xvfb() {
  # Xvfb picks a display no other server holds and writes its number to the given descriptor once it listens.
  # By default an X server starts over each time its last client leaves, and turns away a client that comes
  # meanwhile: on a loaded machine the game, started just after the check below, now and then found no X.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  local end
  end=$(deadline)
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb" 2>/dev/null && before "$end" || fail "Xvfb did not start"
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$work/display")"
  until xdotool getmouselocation >/dev/null 2>&1; do
    before "$end" || fail "Xvfb took no client"
    sleep 0.1
  done
  # Only X: without it SDL would go on to another video driver, and the game would play on a screen of its own
  # that no test sees.
  export SDL_VIDEODRIVER=x11
}

# count_log TEXT: how many lines of the game's log contain TEXT.
count_log() {
  local n
  n=$(grep -cF -- "$1" "$game_log" 2>/dev/null)
  echo "${n:-0}"
}

# has_log TEXT [COUNT]: true when the game's log has COUNT (1) lines containing TEXT.
has_log() {
  [ "$(count_log "$1")" -ge "${2:-1}" ]
}

# wait_until REASON COMMAND...: runs COMMAND until it succeeds, or fails with REASON after wait_seconds, or at
# once when the game has ended without it succeeding.
wait_until() {
  local reason=$1 end
  shift
  end=$(deadline)
  until "$@"; do
    if ! kill -0 "$app" 2>/dev/null; then
      # Ended: what it wrote last may have come after the look above.
      "$@" && return 0
      fail "$reason (the game has ended)"
    fi
    before "$end" || fail "$reason (nothing for $wait_seconds s)"
    sleep 0.1
  done
}

# expect_log TEXT COUNT REASON: waits for the COUNTth line containing TEXT, or fails with REASON.
expect_log() {
  wait_until "$3" has_log "$1" "$2"
}

# The focus ring's line for a key that found a button the player had not seen yet and only showed it.
only_shown="FocusNavigator: the key only showed the focus"

# press_until KEY TEXT COUNT REASON: presses KEY until the game's log has COUNT lines containing TEXT, or fails
# with REASON. For keys on menu screens, where a key may only show the focus ring (the first key of the game,
# the first on a screen that has just come): each press waits for its answer, the pressed button's TEXT or the
# ring's line, and only the ring's line is pressed on again, so no press lands on the next screen.
press_until() {
  local shown presses=0
  until has_log "$2" "$3"; do
    # One press shows the ring and the next presses; a third would be a ring that never lets a key through.
    presses=$((presses + 1))
    [ "$presses" -le 2 ] || fail "$4 (the key only ever showed the focus)"
    shown=$(count_log "$only_shown")
    press "$1"
    wait_until "$4" answered "$2" "$3" $((shown + 1))
  done
}

# answered TEXT COUNT SHOWN: the key press_until sent got its answer.
answered() {
  has_log "$1" "$2" || has_log "$only_shown" "$3"
}

# wait_for_window: sets `window` to the id of the window the game (`app`) mapped, or fails. (By process, not by
# title: a process in a UTF-8 locale, such as a JVM, gets a title xdotool cannot read.)
wait_for_window() {
  local end
  end=$(deadline)
  while :; do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$app" 2>/dev/null || fail "the game ended before its window appeared"
    kill -0 "$xvfb" 2>/dev/null || fail "the X server ended before the game's window appeared"
    before "$end" || fail "the window did not appear in $wait_seconds s"
    sleep 0.2
  done
}

# wait_for_exit [REASON]: waits for the game to end and sets `status` to its exit status, or fails with REASON.
wait_for_exit() {
  local end
  end=$(deadline)
  while kill -0 "$app" 2>/dev/null; do
    before "$end" || fail "${1:-the game did not end} in $wait_seconds s"
    sleep 0.1
  done
  wait "$app"
  status=$?
  app=""
}

# close_game: tells the game to end as a desktop closing its window does (SDL makes SIGTERM a quit) and expects
# a clean exit.
close_game() {
  kill -TERM "$app"
  wait_for_exit "the game did not end when told to"
  [ "$status" -eq 0 ] || fail "the game exited with status $status when told to end"
}

# design_to_pixel X Y: prints the window pixel of design point (X, Y), origin bottom left, through the
# letter-box of the window's inside.
design_to_pixel() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 540; if (h / 960 < s) s = h / 960
    printf "%d %d\n", (w - 540 * s) / 2 + x * s, (h - 960 * s) / 2 + (960 - y) * s }'
}

# tap X Y: presses and releases the mouse at design point (X, Y). Sets `px` and `py` to the window pixel.
tap() {
  read -r px py < <(design_to_pixel "$1" "$2")
  xdotool mousemove --window "$window" "$px" "$py"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# press KEY: presses and releases KEY (xdotool's names) in the window.
press() {
  xdotool key --window "$window" "$1"
}
