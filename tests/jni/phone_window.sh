#!/usr/bin/env bash
# The phone library in a real VM and a real window: the JVM loads the shipped library, the test's shim starts its
# SDL_main on a thread of its own as SDL's activity does, and xdotool plays through the window like a player:
# title, story selection, the store's coin page (a purchase the test's payment service approves from another
# thread), the first level to a win, back to the title and the back key, which hands over to the shell's exit.
# Then the saved files must hold the bought coins once and the won level's star.
# Usage: phone_window.sh JAVA CLASSES LIBRARY SHIM PACKAGE LEVELC FIXTURE_LEVEL
# Exits 77 (skipped) where Xvfb, xdotool or sqlite3 is missing.
set -u
java=$1 classes=$2 library=$3 shim=$4 package=$5 levelc=$6 fixture=$7
. "$(dirname "$0")/../e2e/xvfb_support.sh"
need_tools Xvfb xdotool sqlite3

make_work_folder
one_shot_package "$package" "$levelc" "$fixture"

start_xvfb
SDL_AUDIODRIVER=dummy "$java" -Xcheck:jni -cp "$classes" harness.PhoneHarness "$library" "$shim" \
  --assets "$work/package" --data-dir "$work/data" --log "$work/run.log" >"$work/out.txt" 2>&1 &
app=$!

wait_for_window "$app" 20 || fail "the window did not appear"
wait_for_log "$work/run.log" "initData" 20 || fail "the logo scene did not load the inventory"
sleep 4                                  # the logo, then the title's entry
tap 402 521; sleep 2.5                   # Play: the story selection
tap 100 865; sleep 1.5                   # Shop
tap 178 838; sleep 1                     # the coin page
tap 381 583                              # 300 coins
wait_for_log "$work/run.log" "Jni pay" 5 || fail "the purchase did not reach PayZuno.payjni"
wait_for_log "$work/run.log" "pay ok" 5 || fail "the payment service's answer did not reach the game"
sleep 0.5
tap 460 72; sleep 1.5                    # Back: the store closes over the story selection
tap 270 510; sleep 2.5                   # Forest: the level selection
tap 122 650                              # level 1
wait_for_log "$work/run.log" "m_dMaxCol = 2" 10 || fail "the test level did not start"
sleep 3                                  # ready, go, and the board comes down
won=""
for _ in 1 2 3 4; do
  tap 270 600
  if wait_for_log "$work/run.log" "enter m_dStarsNum" 4; then won=yes; break; fi
done
[ -n "$won" ] || fail "the level was not won"
sleep 2
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
tap 160 360; sleep 2.5                   # Menu: the level selection
tap 460 72; sleep 2.5                    # Back: the story selection
tap 460 72; sleep 3                      # Back: the title
xdotool key --window "$window" Escape    # the back key on the title: the shell's exit
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the game did not end after the shell's exit"
wait "$app"; status=$?
app=""

[ "$status" -eq 0 ] || fail "the VM ended with status $status"
grep -q "phone harness: SDL_main returned 0; payjni called 1 time(s), last for pack 1; exitGame called 1 time(s)" \
  "$work/out.txt" || fail "the shell was not asked for one purchase of pack 1 and one exit"
grep -q "WARNING" "$work/out.txt" && fail "the VM's JNI checks warned"
[ "$(grep -c "pay ok" "$work/run.log")" -eq 1 ] || fail "the answer was taken more than once"
coin=$(sqlite3 "$work/data/UserData.db" "SELECT coin FROM T_UserData WHERE id = 0")
[ "$coin" = 600 ] || fail "the database holds $coin coins, not 300 + 300"
grep -q 'key="num" value="600"' "$work/data/UserDefault.xml" || fail "the settings do not hold 600 coins"
# The won level's star, in the first story's list of the progress file.
tr -d ' \n' <"$work/data/levelConfig.xml" | grep -q '<storyid="1"><item>1</item>' || fail "the win was not saved"
echo "won the level and bought 300 coins through the shipped library"
