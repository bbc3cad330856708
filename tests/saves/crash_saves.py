#!/usr/bin/env python3
"""Kills the game in the middle of its saves and checks what the next start finds.

    crash_saves.py GAME PACKAGE win|purchase|gift [--random N] [--seed S]

A recording run under strace lists every file syscall the game makes. Each one that touches the data folder
from the moment the scenario's saves begin (the log line of the win, of the purchase or of the gift used) is then
the point of a run killed there with SIGKILL (strace -e inject=SYSCALL:signal=SIGKILL:when=N), and so are N more
syscalls picked at random over the whole run. After each kill the next start must run, read no broken file, show
either the old or a newer state the run went through (the win's best score included), and leave the two progress
files, the database row and "num" agreeing. Exits 0 when every kill passed, 1 otherwise, 77 when strace is
missing.
"""

import argparse
import os
import random
import re
import shutil
import sys

import savetest

SCENARIOS = {
    # (script, seconds, extra options, log line where the saves begin, allowed progress, allowed inventory, what
    # the data folder needs first)
    "win": (savetest.WIN, savetest.WIN_SECONDS, savetest.LEVEL, "starNum: ", [(0, [0]), (1, [2, 0])],
            [(300, 0)], None),
    "purchase": (savetest.PURCHASE, savetest.PURCHASE_SECONDS, [], "store: buying prop ",
                 [(0, [0])], savetest.PURCHASE_STATES, None),
    "gift": (savetest.GIFT, savetest.GIFT_SECONDS, savetest.LEVEL, "power-up: gift used", [(0, [0]), (1, [2, 0])],
             savetest.GIFT_STATES, savetest.give_gift),
}
TRACED = "%file,%desc,fsync,fdatasync"
LINE = re.compile(r"^(\d+)\s+([a-z0-9_]+)\((.*)$")


def file_syscalls(trace_path, data):
    """[(syscall, ordinal among that syscall's calls, touches the data folder, text)] of the first process, in
    order; the ordinal counts as strace's injection does."""
    calls = []
    counts = {}
    first = None
    with open(trace_path, errors="replace") as trace:
        for line in trace:
            match = LINE.match(line)
            if not match:
                continue  # "<... resumed>", signals and exits
            pid, name, rest = match.groups()
            first = first or pid
            if pid != first:
                continue
            counts[name] = counts.get(name, 0) + 1
            calls.append((name, counts[name], data in rest, line.strip()))
    return calls


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("package")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--random", type=int, default=8)
    parser.add_argument("--seed", type=int, default=11)
    args = parser.parse_args()
    strace = shutil.which("strace")
    if not strace:
        print("crash_saves: strace is not installed")
        return 77

    script, seconds, extra, marker, allowed_progress, allowed_inventory, prepare = SCENARIOS[args.scenario]
    scratch = savetest.make_scratch()
    try:
        game = savetest.Game(args.game, args.package, scratch)
        base = game.fresh_data("base")
        with open(os.path.join(base, "Forest_1.xml"), "w") as f:
            f.write(savetest.ONE_SHOT_LEVEL)
        if prepare:
            prepare(base)

        # The leak checker cannot work under ptrace; the runs that are not traced keep it.
        traced = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        # A kill point is the n-th call of a syscall, so every traced run must make the same calls. With the
        # address space laid out at random, the sanitizer's start-up read of its memory map takes a read more or
        # less now and then (neighbouring mappings merge or not), shifting every later read; a fixed layout
        # keeps the count.
        strace = [strace]
        if shutil.which("setarch"):
            strace = ["setarch", "-R"] + strace
        recorded = savetest.copy_data(base, scratch, "recorded")
        trace = os.path.join(scratch, "trace.txt")
        code, log, _ = game.run(recorded, script, seconds, extra,
                                prefix=strace + ["-f", "-qq", "-y", "-s", "64", "-o", trace, "-e", "trace=" + TRACED],
                                env=traced)
        if code != 0 or marker not in log:
            print("crash_saves: the recorded run did not save (%s):\n%s" % (code, log))
            return 1
        # Left alone, the run reaches the newest state; a win also sets the level's first best score.
        allowed_bests = [None, savetest.best(recorded)]
        problems = savetest.check_next_start(game, recorded, allowed_progress[-1:], allowed_inventory[-1:],
                                             allowed_bests[-1:])
        if problems:
            print("crash_saves: the run without a kill went wrong:\n    " + "\n    ".join(problems))
            return 1
        calls = file_syscalls(trace, recorded)
        start = next(i for i, c in enumerate(calls) if c[0] == "write" and '"' + marker in c[3])
        points = [(c[0], c[1], c[3]) for c in calls[start + 1:] if c[2]]
        rng = random.Random(args.seed)
        points += [(c[0], c[1], "at random: " + c[3]) for c in rng.sample(calls, min(args.random, len(calls)))]

        failures = 0
        for n, (name, ordinal, text) in enumerate(points):
            data = savetest.copy_data(base, scratch, "kill%d" % n)
            code, _, _ = game.run(data, script, seconds, extra,
                                  prefix=strace + ["-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
                                                  "-e", "inject=%s:signal=SIGKILL:when=%d" % (name, ordinal)],
                                  env=traced)
            problems = [] if code in (-9, 128 + 9) else ["the run was not killed there (exit %s)" % code]
            problems += savetest.check_next_start(game, data, allowed_progress, allowed_inventory, allowed_bests)
            if problems:
                failures += 1
                print("FAILED: killed at %s #%d: %s" % (name, ordinal, text))
                for p in problems:
                    print("    " + p)
            shutil.rmtree(data, ignore_errors=True)
        print("crash_saves %s: %d kills, %d failed" % (args.scenario, len(points), failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
