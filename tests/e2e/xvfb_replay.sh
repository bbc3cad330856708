#!/usr/bin/env bash
# A real mouse game in a window on a virtual X screen, recorded: xdotool shoots three bubbles in the first level,
# then the window closes and writes its state. Played again headless, the recording must end in the same state;
# played again in a window (and recorded once more), it must hand the game the same input at the same game times.
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -u
exe=$1
package=$2
. "$(dirname "$0")/xvfb_support.sh"
need_tools Xvfb xdotool

make_work_folder
start_xvfb
export SDL_AUDIODRIVER=dummy
# The X11 and D-Bus libraries a window loads leave blocks behind that no suppression can name (see xvfb_click.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

game_log=$work/window.log
"$exe" --assets "$package" --data-dir "$work/data" --start level --story 1 --level 1 --record "$work/window.txt" \
  --state "$work/window.json" --log "$game_log" >"$work/window.out" 2>&1 &
app=$!
wait_for_window
expect_log "level: intro over, the shooter takes aim" 1 "the level's intro did not end"
# Each tap once the shot before it has left: a release made while a shot flies waits for it to land, and a
# second one would take its place.
shots=0
for target in "250 600" "140 620" "370 640"; do
  tap $target
  shots=$((shots + 1))
  expect_log "effect shoot" "$shots" "tap $shots did not shoot"
done
close_game

downs=$(grep -c " down " "$work/window.txt")
[ "$downs" -eq 3 ] || fail "recorded $downs presses, not 3: $(cat "$work/window.txt")"
grep -q '"remainBubble":56' "$work/window.json" || fail "the shots did not leave: $(cat "$work/window.json")"

"$exe" --headless --assets "$package" --replay "$work/window.txt" --state "$work/replayed.json" 2>"$work/replayed.out"
cmp -s "$work/window.json" "$work/replayed.json" ||
  fail "the headless replay ended elsewhere: $(cat "$work/window.txt" "$work/window.json" "$work/replayed.json")"

# In a window the replay plays at real speed; recorded again, it is the same input at the same times.
last_up=$(awk '$2 == "up" { t = $1 } END { print t }' "$work/window.txt")
game_log=$work/again.log
started=$(deadline 0)
"$exe" --assets "$package" --data-dir "$work/data2" --replay "$work/window.txt" --record "$work/again.txt" \
  --log "$game_log" >"$work/again.out" 2>&1 &
app=$!
# The recording is written as it goes: the third release is the replay's last input.
released_three_times() { [ "$(grep -c " up " "$work/again.txt" 2>/dev/null)" = 3 ]; }
wait_for_window
wait_until "the window replay did not reach its third release" released_three_times
elapsed=$(awk -v a="$started" -v b="$(deadline 0)" 'BEGIN { printf "%.2f", (b - a) / 1e6 }')
close_game
diff <(grep -v '^#' "$work/window.txt") <(grep -v '^#' "$work/again.txt") >"$work/diff.out" ||
  fail "the window replay gave other input"
# Game time does not run ahead of the wall clock (by more than the first frame), however slow the machine: the
# third release cannot come before its game time has passed since the start. Played as fast as it could go, the
# replay would be there in a fraction of that.
awk -v e="$elapsed" -v t="$last_up" 'BEGIN { exit !(e > t - 0.5) }' ||
  fail "the window replay ran ahead of real time (its last release after $elapsed s, at game time $last_up s)"
echo "window recording of $downs shots replayed headless and in a window (last release after ${elapsed} s, at ${last_up} s)"
exit 0
