#!/usr/bin/env bash
# Opens the sample in a real window on a virtual X screen, clicks its Hello button with xdotool and waits for
# the button's log line, then presses Escape (the back key) and expects a clean exit through the background
# handler. Exits 77 (skipped) where Xvfb or xdotool is missing.
set -u
exe=$1
button_x=$2
button_y=$3
. "$(dirname "$0")/xvfb_support.sh"
need_tools Xvfb xdotool

make_work_folder
start_xvfb

# Under the leak checker, the X11 and D-Bus libraries SDL loads for a window leave blocks behind after SDL
# unloads them, where no suppression can name them; the window process is checked for everything but leaks
# (the headless tests check the same engine code for leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$exe" --sample --data-dir "$work/data" --log "$work/run.log" >"$work/out.txt" 2>&1 &
app=$!

if ! wait_for_window "$app" 10 || ! wait_for_log "$work/run.log" "sample: page 1 shown" 10; then
  echo "FAIL: the window did not appear"; cat "$work/out.txt" "$work/run.log" 2>/dev/null; exit 1
fi
tap "$button_x" "$button_y"
if ! wait_for_log "$work/run.log" "sample: hello pressed (1)" 5; then
  echo "FAIL: the Hello callback did not run"; cat "$work/run.log"; exit 1
fi
echo "clicked Hello at window pixel $px,$py"
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
# Escape is the back key; the sample ends on it, and quitting runs the background handler first.
xdotool key --window "$window" Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "FAIL: Escape did not end the sample"; cat "$work/run.log"; exit 1
fi
wait "$app"; status=$?
app=""
grep -q "sample: back key" "$work/run.log" || { echo "FAIL: Escape was not the back key"; cat "$work/run.log"; exit 1; }
grep -q "sample: entered background" "$work/run.log" || { echo "FAIL: quitting did not run the background handler"; cat "$work/run.log"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/out.txt"; exit 1; }
exit 0
