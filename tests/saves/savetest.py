"""Shared pieces of the save tests: the headless game, the scripted runs they play, and what a data folder must
look like after any of them."""

import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import xml.etree.ElementTree as ET

# A level won by one straight shot: the shooter can only load the colour of the two bubbles it joins.
ONE_SHOT_LEVEL = """<?xml version="1.0"?>
<Level>
  <MinCol>0</MinCol>
  <MaxCol>1</MaxCol>
  <SpriteNode><Row>1</Row><Col>3</Col><Flags><Flag>4</Flag><Flag>9</Flag></Flags></SpriteNode>
  <SpriteNode><Row>1</Row><Col>4</Col><Flags><Flag>4</Flag><Flag>9</Flag></Flags></SpriteNode>
</Level>
"""

# Logo, title, Start, the first story: the story and level selections read and mend both progress files.
TO_THE_LEVELS = "3.2 down 402 521\n3.3 up 402 521\n4.6 down 270 507\n4.7 up 270 507\n"
TO_THE_LEVELS_SECONDS = 6.0

# Straight into level 1 of the first story.
LEVEL = ["--start", "level", "--story", "1", "--level", "1"]
# The level shot straight up: won with two stars.
WIN = "3.5 down 256 600\n3.6 up 256 600\n"
WIN_SECONDS = 8.0
# The level's gift button, once the level is live: one gift spent, and its 100 coins paid by the win that follows.
GIFT = "3.2 down 376 116\n3.25 up 376 116\n" + WIN
GIFT_SECONDS = WIN_SECONDS
# What the inventory may be after the gift run, from a data folder given one gift: (coins, gift). Stopped between
# the gift used and the win, the level never paid it.
GIFT_STATES = [(300, 1), (300, 0), (400, 0)]

# Title, Start, Shop (props page), buy the first prop (60 coins), the Coins tab, buy the first pack (100 coins,
# approved by the payment sandbox in the next frame).
PURCHASE = ("3.2 down 402 521\n3.3 up 402 521\n4.4 down 90 850\n4.5 up 90 850\n5.2 down 344 642\n5.3 up 344 642\n"
            "5.8 down 177 838\n5.9 up 177 838\n6.6 down 382 670\n6.7 up 382 670\n")
PURCHASE_SECONDS = 7.5
# What the inventory may be after the purchase run, stopped at any moment: (coins, gift).
PURCHASE_STATES = [(300, 0), (240, 1), (340, 1)]


class Game:
    """The real executable over the real package, run headless with a fixed clock."""

    def __init__(self, exe, package, scratch):
        self.exe = exe
        self.package = package
        self.scratch = scratch
        self.runs = 0

    def command(self, data, script, seconds, extra=()):
        self.runs += 1
        run = os.path.join(self.scratch, "run%d" % self.runs)
        os.makedirs(run)
        script_path = os.path.join(run, "input.txt")
        with open(script_path, "w") as f:
            f.write(script)
        args = [self.exe, "--headless", "--assets", self.package, "--data-dir", data, "--seconds", str(seconds),
                "--clock", "0", "--input", script_path, "--log", os.path.join(run, "run.log"),
                "--state", os.path.join(run, "state.json")] + list(extra)
        return args, run

    def run(self, data, script, seconds, extra=(), prefix=(), env=None):
        """Runs the game; returns (return code, log text, state or None)."""
        args, run = self.command(data, script, seconds, extra)
        full_env = dict(os.environ)
        full_env.update(env or {})
        done = subprocess.run(list(prefix) + args, env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=120)
        log = read(os.path.join(run, "run.log"))
        state_text = read(os.path.join(run, "state.json"))
        state = json.loads(state_text) if state_text.strip() else None
        return done.returncode, log, state

    def fresh_data(self, name):
        """A data folder after a first run that reached the level selection: every file the game keeps."""
        data = os.path.join(self.scratch, name)
        os.makedirs(data)
        code, log, _ = self.run(data, TO_THE_LEVELS, TO_THE_LEVELS_SECONDS)
        if code != 0:
            raise AssertionError("the first run failed:\n" + log)
        return data


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def copy_data(source, scratch, name):
    target = os.path.join(scratch, name)
    shutil.copytree(source, target)
    return target


def progress(data):
    """(passed count of story 1, its stars) from the two files on disk."""
    stories = ET.parse(os.path.join(data, "storyConfig.xml")).getroot()
    passed = int(list(list(stories)[0])[4].text)
    levels = ET.parse(os.path.join(data, "levelConfig.xml")).getroot()
    story = [s for s in levels if s.get("id") == "1"][0]
    return passed, [int(item.text) for item in story]


def inventory(data):
    """(coins, gift) of the database row, and the coins of "num"."""
    db = sqlite3.connect(os.path.join(data, "UserData.db"))
    try:
        coin, gift = db.execute("SELECT coin, gift FROM T_UserData WHERE id = 0").fetchone()
    finally:
        db.close()
    settings = ET.parse(os.path.join(data, "UserDefault.xml")).getroot()
    num = [int(e.get("value")) for e in settings if e.get("key") == "num"]
    return (coin, gift), (num[0] if num else None)


def give_gift(data):
    """Puts one gift into the inventory of a data folder, as buying it would have."""
    db = sqlite3.connect(os.path.join(data, "UserData.db"))
    try:
        db.execute("UPDATE T_UserData SET gift = 1 WHERE id = 0")
        db.commit()
    finally:
        db.close()


def best(data):
    """The best score of the first level of the first story in bestScores.xml; None when it has none. Raises
    ET.ParseError when the file is broken."""
    path = os.path.join(data, "bestScores.xml")
    if not os.path.exists(path):
        return None
    for story in ET.parse(path).getroot():
        for level in story:
            if story.get("id") == "1" and level.get("id") == "1":
                return int(level.text)
    return None


def leftovers(data):
    return sorted(n for n in os.listdir(data) if ".tmp" in n or n.endswith(".bad"))


def check_next_start(game, data, allowed_progress, allowed_inventory, allowed_bests=None):
    """The next start after whatever happened: it runs, reads no broken file, shows one of the allowed states
    (and best scores, when given), and leaves the pair of progress files, the row and "num" agreeing. Returns a
    list of problems."""
    problems = []
    code, log, state = game.run(data, TO_THE_LEVELS, TO_THE_LEVELS_SECONDS)
    if code != 0 or state is None:
        return ["the next start failed (%s)" % code]
    if "Load File Error!" in log or "is damaged" in log or "is broken" in log:
        problems.append("the next start found a broken file:\n" + log)
    if state.get("scene") != "LevelLayer":
        problems.append("the next start did not reach the level selection: %s" % state.get("scene"))
    shown = (state["progress"]["stories"][0]["passed"], state["progress"]["stars"])
    if shown not in allowed_progress:
        problems.append("progress %s is neither the old nor the new" % (shown,))
    on_disk = progress(data)
    if on_disk != shown:
        problems.append("the files say %s, the screen %s" % (on_disk, shown))
    if on_disk[0] != sum(1 for s in on_disk[1] if s > 0):
        problems.append("the passed count and the stars disagree: %s" % (on_disk,))
    inv = state["inventory"]
    if (inv["coin"], inv["gift"]) not in allowed_inventory:
        problems.append("inventory %s is no state the run went through" % ((inv["coin"], inv["gift"]),))
    row, num = inventory(data)
    if row != (inv["coin"], inv["gift"]) or num != row[0]:
        problems.append("row %s, num %s and the screen %s disagree" % (row, num, (inv["coin"], inv["gift"])))
    try:
        kept_best = best(data)
        if allowed_bests is not None and kept_best not in allowed_bests:
            problems.append("best score %s is neither the old nor the new" % kept_best)
    except ET.ParseError as error:
        problems.append("bestScores.xml is broken: %s" % error)
    temporaries = [n for n in leftovers(data) if ".tmp" in n]
    if temporaries:
        problems.append("temporaries left: %s" % temporaries)
    return problems


def make_scratch():
    return tempfile.mkdtemp(prefix="critterpop-saves-")
