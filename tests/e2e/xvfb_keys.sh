#!/usr/bin/env bash
# The keyboard alone, in a real window on a virtual X screen: xdotool presses Return through the title, the story
# selection and the level selection into the first level, and Space shoots the one shot straight up that wins
# it; then the game is told to end and ends cleanly.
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
game_log=$work/run.log
SDL_AUDIODRIVER=dummy "$exe" --assets "$work/package" --data-dir "$work/data" --log "$game_log" >"$work/run.out" 2>&1 &
app=$!

wait_for_window
# Every button pressed logs its sound. A Return may only show the focus ring (the game's first key; the first
# on a screen that has just come), so each screen gets Return until its button is pressed.
expect_log "title: shown, taking input" 1 "the title did not show"
press_until Return "effect button" 1 "Return did not press Play"
expect_log "story selection: shown, taking input" 1 "Play did not lead to the story selection"
press_until Return "effect button" 2 "Return did not open the first story"
expect_log "level selection: shown, taking input" 1 "the first story did not open"
press_until Return "effect button" 3 "Return did not start level 1"
expect_log "m_dMaxCol = 2" 1 "Return did not start the test level"
# During the intro the shooter keeps its keys to itself; after it, the shooter has the focus and Space shoots.
expect_log "level: intro over, the shooter takes aim" 1 "the level's intro did not end"
press space
expect_log "effect shoot" 1 "Space did not shoot"
expect_log "effect victory" 1 "the shot did not win the level"

# Told to end (SDL makes the signal a quit). Whether the win's star was saved hangs on how many animals the
# real-time frames caught, so the headless tests look after the saves.
close_game
echo "won the first level with the keyboard alone"
