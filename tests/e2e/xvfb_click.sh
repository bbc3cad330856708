#!/usr/bin/env bash
# Opens the sample in a real window on a virtual X screen, clicks its Hello button with xdotool and waits for
# the button's log line, then presses Escape (the back key) and expects a clean exit through the background
# handler. Exits 77 (skipped) where Xvfb or xdotool is missing.
set -u
exe=$1
button_x=$2
button_y=$3
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed; the window test needs Xvfb and xdotool"
    exit 77
  fi
done

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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
# Under the leak checker, the X11 and D-Bus libraries SDL loads for a window leave blocks behind after SDL
# unloads them, where no suppression can name them; the window process is checked for everything but leaks
# (the headless tests check the same engine code for leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$exe" --sample --data-dir "$work/data" --log "$work/run.log" >"$work/out.txt" 2>&1 &
app=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "Critter Pop" 2>/dev/null | head -n 1)
  [ -n "$window" ] && grep -q "sample: page 1 shown" "$work/run.log" 2>/dev/null && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: the window did not appear"; cat "$work/out.txt" "$work/run.log" 2>/dev/null; exit 1
fi

# Where the button is: the design surface is letter-boxed into the window's inside.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$button_x" -v y="$button_y" 'BEGIN {
  s = w / 540; if (h / 960 < s) s = h / 960
  printf "%d %d\n", (w - 540 * s) / 2 + x * s, (h - 960 * s) / 2 + (960 - y) * s }')
xdotool mousemove --window "$window" "$px" "$py"
sleep 0.2
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1

for _ in $(seq 50); do
  if grep -q "sample: hello pressed (1)" "$work/run.log"; then
    echo "clicked Hello at window pixel $px,$py of ${WIDTH}x${HEIGHT}"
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
  fi
  sleep 0.1
done
echo "FAIL: the Hello callback did not run"
cat "$work/run.log"
exit 1
