#!/usr/bin/env python3
"""Plays a win, a purchase and a gift used with the disk full for one saved file at a time, failing at its
writes, its fsync or its close (the faultfs library preloaded), and checks that the game said so, kept the old
file, went on, and that the next start finds a consistent state.

    full_disk.py GAME PACKAGE FAULTFS_LIBRARY
"""

import os
import shutil
import subprocess
import sys

import savetest

OLD_PROGRESS, NEW_PROGRESS = (0, [0]), (1, [2, 0])
OLD_INVENTORY, NEW_INVENTORY = savetest.PURCHASE_STATES[0], savetest.PURCHASE_STATES[-1]
# A best of the first level that any win beats, so a win rewrites the file.
OLD_BESTS = '<bestScores><story id="1"><level id="1">1</level></story></bestScores>'
NO_SPACE = "No space left on device"


def says_not_saved(log, saved):
    """A log line names the file and says it was not saved (our own saves also say the disk is full)."""
    for line in log.splitlines():
        if saved in line and ("not saved" in line or (line.startswith("FileUtils: cannot save") and NO_SPACE in line)):
            return True
    return False

# (saved file, scenario, steps it may fail at, files that must keep their bytes, what the next start shows)
CASES = [
    ("levelConfig.xml", "win", ("write", "fsync", "close"), ["levelConfig.xml", "storyConfig.xml"],
     OLD_PROGRESS, OLD_INVENTORY),
    # The stars are in; the next start mends the passed count from them.
    ("storyConfig.xml", "win", ("write", "fsync", "close"), ["storyConfig.xml"], NEW_PROGRESS, OLD_INVENTORY),
    ("UserData.db", "purchase", ("write", "fsync"), ["UserData.db", "UserDefault.xml"], OLD_PROGRESS,
     OLD_INVENTORY),
    # The row is in; the next start puts "num" right.
    ("UserDefault.xml", "purchase", ("write", "fsync", "close"), ["UserDefault.xml"], OLD_PROGRESS, NEW_INVENTORY),
    # "num" follows only a stored change: the spent gift and the coins its win paid stay as they were on disk.
    ("UserData.db", "gift", ("write", "fsync"), ["UserData.db", "UserDefault.xml"], NEW_PROGRESS,
     savetest.GIFT_STATES[0]),
    ("bestScores.xml", "win", ("write", "fsync", "close"), ["bestScores.xml"], NEW_PROGRESS, OLD_INVENTORY),
]


def scenario(name):
    """(script, seconds, extra options) of a run."""
    if name == "win":
        return savetest.WIN, savetest.WIN_SECONDS, savetest.LEVEL
    if name == "gift":
        return savetest.GIFT, savetest.GIFT_SECONDS, savetest.LEVEL
    return savetest.PURCHASE, savetest.PURCHASE_SECONDS, []


def main():
    game_exe, package, library = sys.argv[1:4]
    scratch = savetest.make_scratch()
    failures = []
    runs = 0

    def fail(what, problems):
        failures.append(what)
        print("FAILED: " + what)
        for p in problems:
            print("    " + p)

    try:
        game = savetest.Game(game_exe, package, scratch)
        base = game.fresh_data("base")
        with open(os.path.join(base, "Forest_1.xml"), "w") as f:
            f.write(savetest.ONE_SHOT_LEVEL)
        with open(os.path.join(base, "bestScores.xml"), "w") as f:
            f.write(OLD_BESTS)
        env = {"LD_PRELOAD": library,
               # The sanitizers' runtime need not come first when a library is preloaded before it.
               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}

        for saved, name, steps, kept, progress, inv in CASES:
            for step in steps:
                runs += 1
                what = "%s full at %s during the %s" % (saved, step, name)
                data = savetest.copy_data(base, scratch, "full%d" % runs)
                if name == "gift":
                    savetest.give_gift(data)
                before = {k: open(os.path.join(data, k), "rb").read() for k in kept}
                script, seconds, extra = scenario(name)
                code, log, state = game.run(data, script, seconds, extra,
                                            env=dict(env, FAULTFS_MATCH=os.path.join(data, saved), FAULTFS_STEP=step))
                problems = []
                if code != 0:
                    problems.append("the run ended with %s" % code)
                if not says_not_saved(log, saved):
                    problems.append("no log line says %s could not be saved:\n%s" % (saved, log))
                problems += ["%s changed" % k for k in kept if open(os.path.join(data, k), "rb").read() != before[k]]
                if state and name == "win" and not state.get("level", {}).get("victory"):
                    problems.append("the level was not played to its end")
                problems += savetest.check_next_start(game, data, [progress], [inv])
                if problems:
                    fail(what, problems)

        # A full disk before anything was ever saved: the progress and the level come from the package.
        for saved, extra, check in [
            ("storyConfig.xml", [], lambda s: s["scene"] == "LevelLayer" and len(s["progress"]["stories"]) == 6),
            ("Forest_2.xml", ["--start", "level", "--story", "1", "--level", "2"],
             lambda s: len(s["level"]["board"]) > 8),
        ]:
            runs += 1
            data = os.path.join(scratch, "first%d" % runs)
            os.makedirs(data)
            script = "" if extra else savetest.TO_THE_LEVELS
            code, log, state = game.run(data, script, savetest.TO_THE_LEVELS_SECONDS, extra,
                                        env=dict(env, FAULTFS_MATCH=os.path.join(data, saved), FAULTFS_STEP="write"))
            problems = []
            if code != 0 or state is None or not check(state):
                problems.append("the game did not go on from the package (exit %s): %s" % (code, state))
            if not says_not_saved(log, saved):
                problems.append("no log line says %s could not be saved:\n%s" % (saved, log))
            if problems:
                fail("%s full on the first run" % saved, problems)

        # Where this user may mount one, a real small file system that is full: it also catches writes the
        # preloaded library cannot see (those inside the C library's own buffered files).
        if shutil.which("unshare") and subprocess.run(["unshare", "-r", "-m", "true"],
                                                      stderr=subprocess.DEVNULL).returncode == 0:
            runs += 1
            data = savetest.copy_data(base, scratch, "tmpfs-source")
            after = os.path.join(scratch, "tmpfs-after")
            os.makedirs(after)
            disk = os.path.join(scratch, "tmpfs")
            os.makedirs(disk)
            args, run = game.command(disk, savetest.WIN, savetest.WIN_SECONDS, savetest.LEVEL)
            # The mount lives as long as the shell: what is left on it is copied out before it goes.
            shell = ('mount -t tmpfs -o size=256k tmpfs "$DISK" && cp -a "$DATA"/. "$DISK"/ || exit 99; '
                     'dd if=/dev/zero of="$DISK"/filler bs=4k 2>/dev/null; '
                     '"$@"; status=$?; rm -f "$DISK"/filler; cp -a "$DISK"/. "$AFTER"/; exit $status')
            done = subprocess.run(["unshare", "-r", "-m", "sh", "-c", shell, "sh"] + args,
                                  env=dict(os.environ, DISK=disk, DATA=data, AFTER=after), stderr=subprocess.PIPE,
                                  timeout=120)
            log = savetest.read(os.path.join(run, "run.log"))
            problems = []
            if done.returncode != 0:
                problems.append("the run ended with %s: %s" % (done.returncode, done.stderr.decode(errors="replace")))
            if not says_not_saved(log, "levelConfig.xml"):
                problems.append("no log line says levelConfig.xml could not be saved:\n" + log)
            for name in ("levelConfig.xml", "storyConfig.xml"):
                if open(os.path.join(after, name), "rb").read() != open(os.path.join(data, name), "rb").read():
                    problems.append(name + " changed on the full disk")
            if problems:
                fail("a full tmpfs during the win", problems)
        else:
            print("full_disk: no tmpfs can be mounted here; the preloaded library alone stands for the full disk")

        print("full_disk: %d runs, %d failed" % (runs, len(failures)))
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
