#!/usr/bin/env bash
# `levelc check` from the command line, playing the real game. An easy board is won in every run, with the
# robot's landings where it said; a board too tall to clear fails the check, and the replay its lost run leaves
# behind plays the same loss again in the game; with --progress each game says how it ended as it ends; a source the level rules refuse and a missing package fail with
# their reason. Usage: check_plays_the_game.sh LEVELC CRITTERPOP PACKAGE
set -u
levelc=$1
critterpop=$2
package=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'MinCol 0\nMaxCol 6\nBoard\nb b b b u u u u\n b b b b u u u u\nu u u u b b b b\n' >"$work/Easy.lvl"
# Thirty rows of four colours in stripes: far more than 58 shots can take.
{
  printf 'MinCol 0\nMaxCol 33\nBoard\n'
  for r in $(seq 33 -1 4); do
    line=""
    for c in $(seq 0 7); do line="$line${line:+ }$(echo bdur | cut -c$(((c + r) % 4 + 1)))"; done
    [ $((r % 2)) -eq 1 ] && line=" $line"
    echo "$line"
  done
} >"$work/Wall.lvl"
# A bomb in the top row could never leave the board.
printf 'MinCol 0\nMaxCol 2\nBoard\n* b b b\n b b b b\n' >"$work/Bad.lvl"

"$levelc" check --runs 4 --jobs 2 --progress --assets "$package" "$work/Easy.lvl" >"$work/easy.out" 2>&1 ||
  fail "the easy board failed: $(cat "$work/easy.out")"
grep -Eq '^Easy\.lvl +24 +4/4 .* ok$' "$work/easy.out" || fail "no winning line: $(cat "$work/easy.out")"
[ "$(grep -Ec '^run Easy\.lvl [1-4] won [0-9]+ [0-9]+ [1-3]$' "$work/easy.out")" -eq 4 ] ||
  fail "not a progress line per game won: $(cat "$work/easy.out")"
[ "$(grep -n '^run ' "$work/easy.out" | tail -n 1 | cut -d: -f1)" -lt "$(grep -n '^Easy' "$work/easy.out" | cut -d: -f1)" ] ||
  fail "the games' lines come after the table: $(cat "$work/easy.out")"
grep -q '4 of 4 runs won' "$work/easy.out" || fail "no summary: $(cat "$work/easy.out")"

"$levelc" check --runs 2 --jobs 2 --progress --assets "$package" --replays "$work/replays" "$work/Wall.lvl" \
  >"$work/wall.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the wall exited with $status: $(cat "$work/wall.out")"
[ "$(grep -Ec '^run Wall\.lvl [12] lost [0-9]+ -?[0-9]+ 0$' "$work/wall.out")" -eq 2 ] ||
  fail "not a progress line per game lost: $(cat "$work/wall.out")"
grep -Eq '^Wall\.lvl +240 +0/2 .*TOO HARD: .*; replay .*Wall-run1\.replay$' "$work/wall.out" ||
  fail "the wall was not refused with its replay: $(cat "$work/wall.out")"
[ -s "$work/replays/Wall-run1.replay" ] && [ -s "$work/replays/Wall-run2.replay" ] || fail "replays missing"

# The game plays the lost run again: the level from the data folder (it is no shipped level), the same end.
mkdir "$work/data"
"$levelc" xml "$work/Wall.lvl" >"$work/data/Forest_1.xml"
"$critterpop" --headless --assets "$package" --data-dir "$work/data" --replay "$work/replays/Wall-run1.replay" \
  --state "$work/replayed.json" 2>"$work/replayed.err" || fail "the replay did not run: $(cat "$work/replayed.err")"
grep -q '"failure":1' "$work/replayed.json" || fail "the replay was not lost again: $(cat "$work/replayed.json")"

"$levelc" check --assets "$package" "$work/Bad.lvl" >"$work/bad.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the refused source exited with $status"
grep -q 'Bad.lvl:2: special bubble at (2, 0) in the top row' "$work/bad.out" &&
  grep -q '^Bad\.lvl  *refused by the level rules' "$work/bad.out" || fail "no reason: $(cat "$work/bad.out")"

"$levelc" check --assets "$work/no-package" "$work/Easy.lvl" >"$work/none.out" 2>&1
status=$?
[ "$status" -eq 2 ] && grep -q 'does not exist' "$work/none.out" || fail "no package: $status $(cat "$work/none.out")"
echo "levelc check plays the game: won, lost with a replay that loses again, refused, no package"
