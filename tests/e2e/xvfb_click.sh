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
game_log=$work/run.log
SDL_AUDIODRIVER=dummy "$exe" --sample --data-dir "$work/data" --log "$game_log" >"$work/run.out" 2>&1 &
app=$!

wait_for_window
expect_log "sample: page 1 shown" 1 "the sample's first page did not show"
tap "$button_x" "$button_y"
expect_log "sample: hello pressed (1)" 1 "the Hello callback did not run"
echo "clicked Hello at window pixel $px,$py"
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
# Escape is the back key; the sample ends on it, and quitting runs the background handler first.
press Escape
wait_for_exit "Escape did not end the sample"
expect_log "sample: back key" 1 "Escape was not the back key"
expect_log "sample: entered background" 1 "quitting did not run the background handler"
[ "$status" -eq 0 ] || fail "exit status $status"
exit 0
