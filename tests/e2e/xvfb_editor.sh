#!/usr/bin/env bash
# The level editor in a real window on a virtual X screen: a click picks the pig, a drag paints two cells, and
# Ctrl+S saves; the file then holds the pigs and still its comments. Exits 77 (skipped) where Xvfb or xdotool
# is missing. Usage: xvfb_editor.sh EXECUTABLE
set -u
exe=$1
. "$(dirname "$0")/xvfb_support.sh"
need_tools Xvfb xdotool

make_work_folder
start_xvfb
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '; A note.\nMinCol 0\nMaxCol 4\nBoard\nu u u c c r r r\n u u c c r r u u   ; row 3\n' >"$work/level.lvl"
cp "$work/level.lvl" "$work/original.lvl"
game_log=$work/run.log
SDL_AUDIODRIVER=dummy "$exe" --edit "$work/level.lvl" --data-dir "$work/data" --log "$game_log" >"$work/run.out" 2>&1 &
app=$!
wait_for_window
expect_log "level editor: shown, taking input" 1 "the editor did not show"
# The pig's tile, then cells (2, 0) and (2, 1) of a board that fits the window: a press, a move and a release.
# The game takes the events in the order they were sent.
tap 328 196
read -r x0 y0 < <(design_to_pixel 60 475)
read -r x1 y1 < <(design_to_pixel 116 475)
xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
sleep 0.2
xdotool mousemove --window "$window" "$x1" "$y1"
sleep 0.2
xdotool mouseup 1
press ctrl+s
expect_log "level editor: saved" 1 "Ctrl+S did not save"
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
expected=$(cat "$work/original.lvl"; echo "p p . . . . . .")
[ "$(cat "$work/level.lvl")" = "$expected" ] ||
  fail "the saved level is not the painted one: $(diff <(echo "$expected") "$work/level.lvl")"
close_game
exit 0
