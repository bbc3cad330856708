#!/usr/bin/env bash
# The phone library in a real VM and a real window: the JVM loads the shipped library, the test's shim starts its
# SDL_main on a thread of its own as SDL's activity does, and xdotool plays through the window like a player:
# title, story selection, the store's coin page (a purchase the test's payment service approves from another
# thread), the first level to a win, back to the title and the back key, which hands over to the shell's exit.
# Then the saved files must hold the bought coins once and the won level's stars.
# Each tap waits for the line the game logs once the screen it is meant for takes input.
# Usage: phone_window.sh JAVA CLASSES LIBRARY SHIM PACKAGE LEVELC FIXTURE_LEVEL
# Exits 77 (skipped) where Xvfb, xdotool or sqlite3 is missing.
set -u
java=$1 classes=$2 library=$3 shim=$4 package=$5 levelc=$6 fixture=$7
. "$(dirname "$0")/../e2e/xvfb_support.sh"
need_tools Xvfb xdotool sqlite3

make_work_folder
one_shot_package "$package" "$levelc" "$fixture"

start_xvfb
game_log=$work/run.log
SDL_AUDIODRIVER=dummy "$java" -Xcheck:jni -cp "$classes" harness.PhoneHarness "$library" "$shim" \
  --assets "$work/package" --data-dir "$work/data" --log "$game_log" >"$work/run.out" 2>&1 &
app=$!

title="title: shown, taking input"
stories="story selection: shown, taking input"
levels="level selection: shown, taking input"
wait_for_window
expect_log "$title" 1 "the title did not show"
tap 402 521                              # Play
expect_log "$stories" 1 "Play did not lead to the story selection"
tap 100 865                              # Shop: the store opens on its props page
expect_log "store: props page in place" 1 "Shop did not open the store"
tap 178 838                              # the coin page
expect_log "store: coin page in place" 1 "the coin tab did not show the coin page"
tap 381 583                              # 300 coins
expect_log "Jni pay" 1 "the purchase did not reach PayZuno.payjni"
expect_log "pay ok" 1 "the payment service's answer did not reach the game"
tap 460 72                               # Back: the store closes over the story selection
expect_log "store: closed by its back button" 1 "Back did not close the store"
# A closed overlay leaves a guard that takes the touches of the next moment, a double tap's second tap.
expect_log "touch guard: lapsed" 1 "the story selection did not take touches again after the store"
tap 270 510                              # Forest
expect_log "$levels" 1 "Forest did not open the level selection"
tap 122 650                              # level 1
expect_log "m_dMaxCol = 2" 1 "the test level did not start"
expect_log "level: intro over, the shooter takes aim" 1 "the level's intro did not end"
tap 270 600                              # the one shot straight up
expect_log "effect victory" 1 "the level was not won"
expect_log "dialog: popped up, its buttons in place" 1 "the victory dialog did not pop up"
if [ -n "${CRITTERPOP_E2E_SCREEN:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$CRITTERPOP_E2E_SCREEN" 2>/dev/null || true
fi
tap 160 360                              # Menu
expect_log "$levels" 2 "Menu did not lead back to the level selection"
tap 460 72                               # Back
expect_log "$stories" 2 "Back did not lead to the story selection"
tap 460 72                               # Back
expect_log "$title" 2 "Back did not lead to the title"
press Escape                             # the back key on the title: the shell's exit
wait_for_exit "the game did not end after the shell's exit"

[ "$status" -eq 0 ] || fail "the VM ended with status $status"
grep -q "phone harness: SDL_main returned 0; payjni called 1 time(s), last for pack 1; exitGame called 1 time(s)" \
  "$work/run.out" || fail "the shell was not asked for one purchase of pack 1 and one exit"
grep -q "WARNING" "$work/run.out" && fail "the VM's JNI checks warned"
[ "$(count_log "pay ok")" -eq 1 ] || fail "the answer was taken more than once"
coin=$(sqlite3 "$work/data/UserData.db" "SELECT coin FROM T_UserData WHERE id = 0")
[ "$coin" = 600 ] || fail "the database holds $coin coins, not 300 + 300"
grep -q 'key="num" value="600"' "$work/data/UserDefault.xml" || fail "the settings do not hold 600 coins"
# The won level's stars, in the first story's list of the progress file. They hang on how many of the falling
# animals the catch slots took, which the real-time frames and the clock's random numbers decide: the test holds
# the file to the stars the game gave (a win of no star saves none).
stars=$(sed -n 's/.*starNum: \([0-9]\).*/\1/p' "$game_log" | tail -n 1)
saved=$(tr -d ' \n' <"$work/data/levelConfig.xml" 2>/dev/null | sed -n 's/.*<storyid="1"><item>\([0-9]\)<.*/\1/p')
[ "${saved:-0}" = "${stars:-0}" ] || fail "the win gave ${stars:-0} star(s), the progress file holds ${saved:-none}"
echo "won the level (${stars:-0} star(s)) and bought 300 coins through the shipped library"
