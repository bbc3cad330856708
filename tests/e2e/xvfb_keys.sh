#!/usr/bin/env bash
# The keyboard alone, in a real window on a virtual X screen: xdotool presses Return through the title, the story
# selection and the level selection into the first level, and Space shoots until the level is won; then the game
# is told to end and ends cleanly. The first level is one won by a single shot straight up.
# Usage: xvfb_keys.sh EXECUTABLE PACKAGE LEVELC FIXTURE_LEVEL. Exits 77 (skipped) where Xvfb or xdotool is missing.
set -u
exe=$1 package=$2 levelc=$3 fixture=$4
. "$(dirname "$0")/xvfb_support.sh"
need_tools Xvfb xdotool

make_work_folder
one_shot_package "$package" "$levelc" "$fixture"

start_xvfb
# As in the click test: the window process is checked for everything but leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$exe" --assets "$work/package" --data-dir "$work/data" --log "$work/run.log" >"$work/out.txt" 2>&1 &
app=$!

wait_for_window "$app" 20 || fail "the window did not appear"
wait_for_log "$work/run.log" "initData" 20 || fail "the logo scene did not load the inventory"
# Every button pressed logs its sound. Return until the next one is pressed: while the logo shows or a screen
# fades in, Return finds no button, and the first Return on a screen only shows the ring.
pressed() { grep -c "effect button" "$work/run.log" 2>/dev/null; }
press_until() {
  local i
  for i in $(seq 40); do
    xdotool key --window "$window" Return
    sleep 0.5
    [ "$(pressed)" -ge "$1" ] && return 0
  done
  return 1
}
press_until 1 || fail "Return did not press Play"
press_until 2 || fail "Return did not open the first story"
press_until 3 || fail "Return did not start level 1"
wait_for_log "$work/run.log" "m_dMaxCol = 2" 20 || fail "Return did not start the test level"
# Space until the level is won; during the intro the shooter keeps its keys to itself.
won=""
for _ in $(seq 20); do
  xdotool key --window "$window" space
  if wait_for_log "$work/run.log" "effect victory" 2; then won=yes; break; fi
done
[ -n "$won" ] || fail "Space did not win the level"

# Told to end (SDL makes the signal a quit). Whether the win's star was saved hangs on how many animals the
# real-time frames caught, so the headless tests look after the saves.
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the game did not end when told to"
wait "$app"; status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "won the first level with the keyboard alone"
