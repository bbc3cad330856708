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

# Closing the window the way a desktop does (SDL turns SIGTERM into a quit), then waiting for a clean exit.
close_and_wait() {
  kill -TERM "$app"
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  wait "$app"; local status=$?
  app=""
  [ "$status" -eq 0 ] || { echo "FAIL: the window exited with $status"; cat "$work"/*.out; exit 1; }
}

"$exe" --assets "$package" --data-dir "$work/data" --start level --story 1 --level 1 --record "$work/window.txt" \
  --state "$work/window.json" --log "$work/window.log" >"$work/window.out" 2>&1 &
app=$!
wait_for_window "$app" 10 || { echo "FAIL: the window did not appear"; cat "$work/window.out"; exit 1; }
# The intro takes 2.8 s of game time; shoot after it.
sleep 3.5
for target in "250 600" "140 620" "370 640"; do
  tap $target
  sleep 1.2
done
close_and_wait

downs=$(grep -c " down " "$work/window.txt")
[ "$downs" -eq 3 ] || { echo "FAIL: recorded $downs presses, not 3"; cat "$work/window.txt"; exit 1; }
grep -q '"remainBubble":56' "$work/window.json" || { echo "FAIL: the shots did not leave"; cat "$work/window.json"; exit 1; }

"$exe" --headless --assets "$package" --replay "$work/window.txt" --state "$work/replayed.json" 2>"$work/replayed.err"
cmp -s "$work/window.json" "$work/replayed.json" || {
  echo "FAIL: the headless replay ended elsewhere"; cat "$work/window.txt" "$work/window.json" "$work/replayed.json"
  exit 1
}

# In a window the replay plays at real speed; recorded again, it is the same input at the same times.
end=$(awk '/^# end / { print $3 }' "$work/window.txt")
"$exe" --assets "$package" --data-dir "$work/data2" --replay "$work/window.txt" --record "$work/again.txt" \
  --log "$work/again.log" >"$work/again.out" 2>&1 &
app=$!
started=$(date +%s.%N)
for _ in $(seq 300); do
  [ -s "$work/again.txt" ] && [ "$(grep -c " up " "$work/again.txt")" -eq 3 ] && break
  sleep 0.1
done
elapsed=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
close_and_wait
diff <(grep -v '^#' "$work/window.txt") <(grep -v '^#' "$work/again.txt") >"$work/diff.txt" || {
  echo "FAIL: the window replay gave other input"; cat "$work/diff.txt"; exit 1
}
# The last release comes near the end of the recording: not long before in wall time.
awk -v e="$elapsed" -v end="$end" 'BEGIN { exit !(e > end - 2.5) }' || {
  echo "FAIL: the window replay ran ahead of real time ($elapsed s for a $end s recording)"; exit 1
}
echo "window recording of $downs shots replayed headless and in a window (${elapsed} s for ${end} s)"
exit 0
