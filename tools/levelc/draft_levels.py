#!/usr/bin/env python3
"""Drafts of the shipped levels: seeded board patterns, played in the real game by `levelc check` until the robot
wins them in about the number of shots their place in the story asks for.

Usage: draft_levels.py LEVELC LEVELS_DIR [--force] [Story_n ...]
       draft_levels.py --recomment LEVELS_DIR

Writes LEVELS_DIR/<Story>/<Story>_<n>.lvl and LEVELS_DIR/levels.cmake. Existing level files are kept unless
--force is given (or the level is named on the command line), because the drafts are edited by hand afterwards:
the .lvl files are the real sources, this script only gets them started.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

STORIES = ["Forest", "Desert", "Icemount", "Swamp", "Ocean", "Volcano"]
ANIMALS = "bducrp"          # bird, dolphin, duck, crocodile, rabbit, pig
FROZEN = "BDUCRP"
SPECIAL = {"bomb": "*", "poison": "!", "swirl": "@", "cobweb": "#"}
COLS = 8

# A name and a shape for every level; the shapes are the functions below.
PLAN = {
    "Forest": [
        ("First Steps", "bands"), ("Two Trees", "columns"), ("Leaf Pile", "checker"),
        ("Three Paths", "bands"), ("Acorn Drop", "pyramid"), ("Mossy Steps", "zigzag"),
        ("Hollow Log", "frame"), ("Forest Heart", "heart"), ("Woodpecker", "columns"),
        ("Hanging Nest", "diamond"), ("Fern Waves", "waves"), ("Twin Oaks", "towers"),
        ("Berry Patch", "clusters"), ("Mushroom Ring", "rings"), ("Owl Eyes", "chandelier"),
        ("Bramble", "checker"), ("Deep Canopy", "clusters"), ("Falling Leaves", "diamond"),
        ("Old Grove", "waves"), ("Forest Crown", "heart"),
    ],
    "Desert": [
        ("Lonely Fuse", "bands"), ("Dune Line", "waves"), ("Sand Castle", "pyramid"),
        ("Two Fuses", "columns"), ("Cactus Pair", "towers"), ("Mirage", "checker"),
        ("Oasis", "rings"), ("Sandstorm", "clusters"), ("Dry Creek", "zigzag"),
        ("Camel Humps", "chandelier"), ("Buried Treasure", "frame"), ("Scorpion", "diamond"),
        ("High Noon", "bands"), ("Canyon", "towers"), ("Dune Sea", "waves"),
        ("Tomb", "pyramid"), ("Dust Devil", "clusters"), ("Sunset Heart", "heart"),
        ("Rock Arch", "chandelier"), ("Desert King", "frame"),
    ],
    "Icemount": [
        ("First Frost", "bands"), ("Snowfield", "checker"), ("Icicles", "columns"),
        ("Peak", "pyramid"), ("Glacier", "waves"), ("Frozen Lake", "rings"),
        ("Snowflake", "diamond"), ("Cold Snap", "zigzag"), ("Ice Cave", "frame"),
        ("Avalanche", "clusters"), ("Blizzard", "checker"), ("Frost Heart", "heart"),
        ("Twin Peaks", "towers"), ("Crevasse", "chandelier"), ("Ice Wall", "bands"),
        ("Hailstones", "clusters"), ("Frozen Falls", "columns"), ("Summit", "pyramid"),
        ("Aurora", "waves"), ("Ice Palace", "frame"),
    ],
    "Swamp": [
        ("Bad Smell", "bands"), ("Lily Pads", "checker"), ("Reeds", "columns"),
        ("Murky Pool", "rings"), ("Mud Waves", "waves"), ("Bog Heart", "heart"),
        ("Firefly", "diamond"), ("Marsh Steps", "zigzag"), ("Old Stump", "frame"),
        ("Toad Stool", "pyramid"), ("Mangrove", "towers"), ("Bubbling Bog", "clusters"),
        ("Willow", "chandelier"), ("Fog Bank", "waves"), ("Gator Jaws", "checker"),
        ("Witch Hut", "frame"), ("Quagmire", "clusters"), ("Sunken Path", "zigzag"),
        ("Hanging Moss", "diamond"), ("Swamp Queen", "heart"),
    ],
    "Ocean": [
        ("Whirlpool", "bands"), ("Tide Pool", "rings"), ("Breakers", "waves"),
        ("Coral Reef", "clusters"), ("Kelp Forest", "columns"), ("Shell Heart", "heart"),
        ("Sandbar", "checker"), ("Jellyfish", "diamond"), ("Lighthouse", "towers"),
        ("Undertow", "zigzag"), ("Shipwreck", "frame"), ("Anchor", "pyramid"),
        ("Open Sea", "waves"), ("Octopus", "chandelier"), ("Reef Wall", "checker"),
        ("Maelstrom", "rings"), ("Pearl Diver", "clusters"), ("Trench", "columns"),
        ("Storm Surge", "waves"), ("Sea King", "frame"),
    ],
    "Volcano": [
        ("Spider Den", "bands"), ("Ash Fall", "checker"), ("Lava Tubes", "columns"),
        ("Crater", "rings"), ("Magma Waves", "waves"), ("Web Heart", "heart"),
        ("Smoke Ring", "frame"), ("Fire Steps", "zigzag"), ("Eruption", "pyramid"),
        ("Obsidian", "clusters"), ("Twin Vents", "towers"), ("Hanging Rock", "diamond"),
        ("Cinder Cone", "pyramid"), ("Lava Lake", "waves"), ("Basalt", "checker"),
        ("Fire Heart", "heart"), ("Caldera", "chandelier"), ("Inferno", "clusters"),
        ("Last Stand", "frame"), ("Dragon's Peak", "rings"),
    ],
}


def vx(t, c, top_row):
    """Visual x of a cell: odd grid rows sit half a bubble to the right."""
    return c + (0.5 if (top_row - t) % 2 == 1 else 0.0)


def shape(name, depth, k, rng, top_row):
    """A depth x 8 grid (top row first) of colour indices, -1 for empty."""
    g = [[-1] * COLS for _ in range(depth)]
    phase = rng.random() * 6.28
    for t in range(depth):
        for c in range(COLS):
            x = vx(t, c, top_row)
            v = -1
            if name == "bands":
                v = (t // 2) % k
            elif name == "columns":
                v = (c // 2 + t // 4) % k
            elif name == "checker":
                v = (t // 2 + c // 2) % k
            elif name == "zigzag":
                v = ((c + t) // 2) % k
            elif name == "waves":
                v = int((t + 1.6 * math.sin(x * 0.9 + phase) + 2) // 2) % k
            elif name == "pyramid":
                half = 4.0 - 3.0 * t / max(1, depth - 1)
                if abs(x - 3.5) <= half:
                    v = (t // 2 + (1 if x > 3.5 else 0)) % k
            elif name == "heart":
                # Two lobes at the ceiling, a point at the bottom.
                u = (x - 3.5) / 4.2
                w = 1.0 - t / max(1, depth - 1) * 1.05
                inside = abs(u) <= w if t > 1 else True
                if t == 0 and abs(x - 3.5) < 0.6:
                    inside = False
                if inside:
                    v = (t // 2 + (1 if x > 3.5 else 0)) % k
            elif name == "diamond":
                # A thin thread under the top rows holds a big blob: cut it and the blob drops.
                if t < 2:
                    v = (c // 2) % k
                elif t == 2:
                    v = k - 1 if c in (3, 4) else -1
                else:
                    mid = (depth + 3) / 2.0
                    half = 4.2 - 3.2 * abs(t - mid) / max(1.0, (depth - 3) / 2.0)
                    if abs(x - 3.5) <= half:
                        v = ((t + c) // 2) % (k - 1 if k > 2 else k)
            elif name == "chandelier":
                # Two threads, two islands.
                if t == 0:
                    v = (c // 2) % k
                elif t <= 2:
                    v = k - 1 if c in (1, 6) else -1
                else:
                    if c <= 3 or c >= 4:
                        side = 0 if c <= 3 else 1
                        v = ((t // 2) + side) % k
                    if t > 3 and c in (3, 4) and t % 3 == 0:
                        v = -1
            elif name == "towers":
                # Two towers under a mixed bridge, so the gap between them opens no shortcut.
                if t < 2:
                    v = (c // 2 + t) % k
                elif c <= 2 or c >= 5:
                    v = ((t + 1) // 3 + (0 if c <= 3 else 1) + 1) % k
            elif name == "frame":
                # A picture frame of mixed colours around a core of another mix.
                edge = t < 2 or t >= depth - 2 or c <= 1 or c >= 6
                if edge:
                    v = (t // 2 + c // 3) % k
                else:
                    v = (1 + (t + c) // 2) % k
            elif name == "rings":
                d = math.hypot((x - 3.5) / 1.1, (t - depth / 2.0) / 1.0)
                v = int(d) % k
            elif name == "clusters":
                v = -2  # filled below
            g[t][c] = v
    if name == "clusters":
        for t in range(depth):
            for c in range(COLS):
                nbr = []
                if c > 0:
                    nbr.append(g[t][c - 1])
                if t > 0:
                    nbr.append(g[t - 1][c])
                nbr = [n for n in nbr if n >= 0]
                if nbr and rng.random() < 0.62:
                    g[t][c] = rng.choice(nbr)
                else:
                    g[t][c] = rng.randrange(k)
    return g


def neighbours(row, c):
    odd = row % 2 == 1
    d = [(0, -1), (1, 1 if odd else -1), (1, 0), (0, 1), (-1, 1 if odd else -1), (-1, 0)]
    for dr, dc in d:
        r2, c2 = row + dr, c + dc
        if 0 <= c2 < COLS:
            yield r2, c2


def connected(cells, top_row):
    """True when every occupied cell is held by the top row."""
    seen = {(top_row, c) for c in range(COLS) if cells.get((top_row, c))}
    todo = list(seen)
    while todo:
        r, c = todo.pop()
        for n in neighbours(r, c):
            if n not in seen and cells.get(n) and n[0] <= top_row:
                seen.add(n)
                todo.append(n)
    return all(p in seen for p, v in cells.items() if v)


def specials_for(story, n):
    """(kind, count) pairs: each story's bubble comes alone first, then joins the others."""
    if story == "Forest":
        return []
    if story == "Desert":
        return [("bomb", 1 + (n - 1) // 5)]
    if story == "Icemount":
        out = [("frozen", 1 + (n - 1) // 4)]
        if n > 10:
            out.append(("bomb", 1 + (n - 11) // 5))
        return out
    if story == "Swamp":
        out = [("poison", 1 + (n - 1) // 5)]
        if n > 8:
            out.append(("bomb" if n % 2 else "frozen", 1 + (n - 9) // 6))
        return out
    if story == "Ocean":
        out = [("swirl", 1 + (n - 1) // 10)]
        if n > 8:
            out.append((["bomb", "frozen", "poison"][n % 3], 1 + (n - 9) // 6))
        return out
    out = [("cobweb", 1 + (n - 1) // 7)]
    if n > 6:
        out.append((["bomb", "frozen", "poison", "swirl"][n % 4], 1))
    if n > 13:
        out.append((["frozen", "bomb", "swirl", "poison"][n % 4], 1))
    return out


def draft(story, n, attempt, deeper=None, more_colours=0):
    """A board for the level; `deeper` rows more (or fewer) than the story's ramp gives, by default fewer the more
    attempts were made, and `more_colours` animals beyond the ramp's."""
    s = STORIES.index(story)
    rng = random.Random(f"{story}-{n}-{attempt}")
    t = (n - 1) / 19.0
    colour_ramp = {
        "Forest": [2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5],
        "Desert": [3] * 6 + [4] * 10 + [5] * 4,
        "Icemount": [3] * 5 + [4] * 11 + [5] * 4,
        "Swamp": [3] * 3 + [4] * 11 + [5] * 6,
        "Ocean": [3] * 3 + [4] * 10 + [5] * 7,
        "Volcano": [3] * 2 + [4] * 9 + [5] * 7 + [6] * 2,
    }
    k = min(6, colour_ramp[story][n - 1] + more_colours)
    depth = 5 + round(t * 6) + (s + 1) // 2 + (-(attempt // 3) if deeper is None else deeper)
    depth = max(5, depth)
    base = 4 if n <= 6 else 3
    top = base + depth - 1
    name, kind = PLAN[story][n - 1]
    grid = shape(kind, depth, k, rng, top)
    # The top row never drops and is the last to go: keep it in long runs of few colours, so the end of a
    # level is not a hunt for four different animals while the board sinks. Only the last volcano levels
    # get a choppier roof.
    run = 2 if story == "Volcano" and n >= 15 else 4
    for c0 in range(0, COLS, run):
        below = [grid[1][c] for c in range(c0, c0 + run) if grid[1][c] >= 0]
        # A roof in the colour of the cells under it would make one group from the bottom to the ceiling.
        others = [v for v in range(k) if v not in below]
        roof = rng.choice(others) if others else min(set(below), key=below.count)
        for c in range(c0, c0 + run):
            if grid[0][c] >= 0:
                grid[0][c] = roof
    palette = list(ANIMALS)
    rng.shuffle(palette)
    palette = palette[:k]
    cells = {}
    for tt in range(depth):
        for c in range(COLS):
            if grid[tt][c] >= 0:
                cells[(top - tt, c)] = palette[grid[tt][c]]
    # Specials replace animals below the two top rows, on cells that the shots can reach soon.
    for what, count in specials_for(story, n):
        for _ in range(count):
            choices = [p for p, v in cells.items() if v in ANIMALS and p[0] <= top - 2]
            if what in ("bomb", "cobweb", "swirl"):
                low = min(p[0] for p in choices) if choices else 0
                choices = [p for p in choices if p[0] <= low + max(3, depth // 2)]
            if not choices:
                break
            p = rng.choice(sorted(choices))
            if what == "frozen":
                cells[p] = FROZEN[ANIMALS.index(cells[p])]
            else:
                cells[p] = SPECIAL[what]
    return name, kind, top, cells


SHAPE_NOTES = {
    "bands": "Layers of animals two rows deep: burst a layer where it shows and what hangs under it falls.",
    "columns": "Pillars of animals side by side; bank shots off the walls reach the outer ones.",
    "checker": "A checkerboard of little squares: every burst opens a hole for the next shot.",
    "zigzag": "Diagonal stripes: follow one up to where it meets the roof.",
    "waves": "Rolling waves of colour: find the crest that holds the most.",
    "pyramid": "An upside-down pyramid, wide at the roof: its point is the way in.",
    "heart": "A heart hanging by its two lobes: cut the lobes and the heart falls.",
    "diamond": "A big blob hangs from the roof by a thin thread: cut the thread and it all drops.",
    "chandelier": "Two islands hang on thin threads: cut one and half the board falls.",
    "towers": "Two towers under a bridge; the gap between them lets shots reach the bridge.",
    "frame": "A frame of mixed animals around a core: open the frame to reach the middle.",
    "rings": "Rings inside rings: peel them from the outside in.",
    "clusters": "Animals in clumps: look for the clump that holds the most.",
}
SPECIAL_NAMES = {"*": "bomb", "!": "poison bubble", "@": "swirl", "#": "cobweb"}
# Real games per draft, the wins a draft needs, and the depths tried against the ramp's, in order.
RUNS = 16
NEED = 14
DEPTHS = [0, -1, 1, -2, 2, 3, -3, 4, 5, 6]


def describe(story, n, name, kind, cells):
    head = f"; {story} {n}: \"{name}\". {SHAPE_NOTES[kind]}"
    counts = {}
    for v in cells.values():
        key = "frozen ball" if v in FROZEN else SPECIAL_NAMES.get(v)
        if key:
            counts[key] = counts.get(key, 0) + 1
    colours = len({v.lower() for v in cells.values() if v.lower() in ANIMALS})
    parts = [f"{c} {k}{'s' if c > 1 else ''}" for k, c in sorted(counts.items())]
    tail = f"; {colours} animals" + (", " + ", ".join(parts) if parts else "") + "."
    return [head, tail]


def render(story, n, name, kind, top, cells, note):
    lines = describe(story, n, name, kind, cells) + ["MinCol 0", f"MaxCol {top}", "Board"]
    low = min(r for r, _ in cells)
    for r in range(top, low - 1, -1):
        row = " ".join(cells.get((r, c), ".") for c in range(COLS))
        lines.append((" " if r % 2 == 1 else "") + row)
    return "\n".join(lines) + "\n"


def check(levelc, path, runs):
    """Wins and mean robot shots of `runs` real games of the level, or None when levelc could not play it."""
    jobs = str(min(8, os.cpu_count() or 1))
    with tempfile.TemporaryDirectory() as replays:
        out = subprocess.run([levelc, "check", "--runs", str(runs), "--jobs", jobs, "--replays", replays, path],
                             capture_output=True, text=True)
    rows = out.stdout.strip().splitlines()
    if out.returncode == 2 or len(rows) < 2:
        return None, 0.0
    row = rows[1].split()
    return int(row[2].split("/")[0]), float(row[3])


def recomment(root):
    """Gives drafts that still carry the bare draft header their description; boards stay as they are."""
    for story in STORIES:
        for n in range(1, 21):
            path = os.path.join(root, story, f"{story}_{n}.lvl")
            with open(path) as f:
                lines = f.read().splitlines()
            name, kind = PLAN[story][n - 1]
            if lines[0] != f"; {story} {n}: \"{name}\" ({kind}).":
                continue
            top = int(next(l.split()[1] for l in lines if l.startswith("MaxCol")))
            board = lines[lines.index("Board") + 1:]
            cells = {}
            for i, row in enumerate(board):
                for c, ch in enumerate(row.strip().split(" ")):
                    if ch != ".":
                        cells[(top - i, c)] = ch
            with open(path, "w") as f:
                f.write("\n".join(describe(story, n, name, kind, cells) + lines[1:]) + "\n")


def main():
    args = sys.argv[1:]
    if args and args[0] == "--recomment":
        recomment(args[1])
        return
    force = "--force" in args
    args = [a for a in args if a != "--force"]
    levelc, root = args[0], args[1]
    only = set(args[2:])
    sources = []
    for story in STORIES:
        os.makedirs(os.path.join(root, story), exist_ok=True)
        for n in range(1, 21):
            rel = f"{story}/{story}_{n}.lvl"
            sources.append(rel)
            path = os.path.join(root, rel)
            tag = f"{story}_{n}"
            if os.path.exists(path) and not force and tag not in only:
                continue
            if only and tag not in only:
                continue
            # Robot shots a level should take: each story starts near ten and ends near forty.
            target = 10 + 30 * (n - 1) / 19
            best = None
            # Boards of the ramp's depth and colours first, then shallower and deeper ones, a few seeds of each,
            # then all of that with one animal more.
            tries = [(d, more) for more in (0, 1) for d in DEPTHS for _ in range(3)]
            for attempt, (deeper, more) in enumerate(tries):
                name, kind, top, cells = draft(story, n, attempt, deeper, more)
                if not connected(cells, top):
                    continue
                text = render(story, n, name, kind, top, cells, "")
                with open(path, "w") as f:
                    f.write(text)
                wins, mean = check(levelc, path, RUNS)
                if wins is None:
                    continue
                score = (wins >= NEED, -abs(mean - target), wins)
                if best is None or score > best[0]:
                    best = (score, text, attempt, wins, mean)
                if wins >= NEED and abs(mean - target) <= 0.12 * target:
                    break
            with open(path, "w") as f:
                f.write(best[1])
            print(f"{tag}: attempt {best[2]}, wins {best[3]}/{RUNS}, mean {best[4]:.1f} (aim {target:.1f})",
                  flush=True)
    with open(os.path.join(root, "levels.cmake"), "w") as f:
        f.write("# Every shipped level source, in story and level order.\nset(CRITTERPOP_LEVEL_SOURCES\n")
        for rel in sources:
            f.write(f"  {rel}\n")
        f.write(")\n")


if __name__ == "__main__":
    main()
