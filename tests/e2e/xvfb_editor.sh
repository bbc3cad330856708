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
SDL_AUDIODRIVER=dummy "$exe" --edit "$work/level.lvl" --data-dir "$work/data" --log "$work/run.log" \
  >"$work/out.txt" 2>&1 &
app=$!
if ! wait_for_window "$app" 10 || ! wait_for_log "$work/run.log" "initData" 10; then
  echo "FAIL: the editor's window did not appear"; cat "$work/out.txt" "$work/run.log" 2>/dev/null; exit 1
fi
sleep 0.5
# The pig's tile, then cells (2, 0) and (2, 1) of a board that fits the window: a press, a move and a release.
tap 328 196
eval "$(xdotool getwindowgeometry --shell "$window")"
to_pixel() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 540; if (h / 960 < s) s = h / 960
    printf "%d %d\n", (w - 540 * s) / 2 + x * s, (h - 960 * s) / 2 + (960 - y) * s }'
}
read -r x0 y0 < <(to_pixel 60 475)
read -r x1 y1 < <(to_pixel 116 475)
xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
sleep 0.2
xdotool mousemove --window "$window" "$x1" "$y1"
sleep 0.2
xdotool mouseup 1
sleep 0.2
xdotool key --window "$window" ctrl+s
if ! wait_for_log "$work/run.log" "level editor: saved" 5; then
  echo "FAIL: Ctrl+S did not save"; cat "$work/run.log"; exit 1
fi
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
expected=$(cat "$work/original.lvl"; echo "p p . . . . . .")
if [ "$(cat "$work/level.lvl")" != "$expected" ]; then
  echo "FAIL: the saved level is not the painted one"; diff <(echo "$expected") "$work/level.lvl"; exit 1
fi
exit 0
