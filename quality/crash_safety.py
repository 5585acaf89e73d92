#!/usr/bin/env python3
"""Crash safety of the saves: runs the game on a loop that writes the level progress ("New Story")
and the high-score table (a Survival game to the end) over and over, SIGKILLs it at a random
moment, and checks that both files are still whole and hold either what they held before the run
or what the game writes next. Each run starts from a level above 1 and a table out of order, so
that the game's writes change both files. Repeats for --kills runs.

    quality/crash_safety.py build/release/host/rotfall --kills 200
"""
import argparse
import glob
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
import saves  # noqa: E402

TICKS = 1_000_000  # far past any kill
PRESS = 4
TRANSITION = 40  # ticks from a choice to the next screen's first frame
# Every other kill comes at a random moment of the run's first seconds; the others are aimed at
# a save, the level progress or the table in turn: a moment after its temporary file shows up,
# while it is being written.
LATEST_KILL = 3.0
LATEST_SCORES_SAVE = 10.0
AIMED_KILL_DELAY = 0.003
POLL = 0.0005
AIMS = [None, "level", None, "scores"]


def loop_script():
    """A cycle that a menu out of step with it brings back in step: six UPs put any menu on its
    first entry and no choice is more than two DOWNs below it. "Play Survival Mode", "Trouble",
    the player idle until the zombies have walked by, CIRCLE past the defeat screen and START past
    the name keyboard should a score enter; then "New Story", "Trouble" and, from the pause menu,
    "Exit" back to the main menu."""
    lines = ["0 CROSS", "20"]
    tick = 30

    def hold(buttons, length):
        nonlocal tick
        lines.append(f"{tick} {buttons}".rstrip())
        tick += length

    def press(button, then=PRESS):
        hold(button, PRESS)
        hold("", then)

    def choose(downs):
        for _ in range(6):
            press("UP")
        for _ in range(downs):
            press("DOWN")
        press("CROSS", then=TRANSITION)

    while tick < 200_000:
        choose(2)
        choose(0)
        hold("", 1800)  # the zombies walk by: lost at once
        press("CIRCLE", then=TRANSITION)
        press("START", then=TRANSITION)
        choose(1)
        choose(0)
        press("START", then=TRANSITION)
        choose(2)
    return lines


def read_or_none(path):
    return saves.read(path) if os.path.exists(path) else None


def table_of(text):
    lines = text.split("\n")
    return sorted(zip(lines[0::2], lines[1::2]))


def scores_change_problem(old, new):
    """A table the game writes is the old one, sorted, with at most one entry replaced."""
    if old is None or new == old:
        return None
    before, after = table_of(old), table_of(new)
    kept = sum(min(before.count(e), after.count(e)) for e in set(after))
    if kept < len(after) - 1:
        return f"the score table changed by more than one entry:\n{old!r}\n->\n{new!r}"
    return None


def temporaries(data, folders=("Survival", "Niveaux")):
    return [path for folder in folders for path in glob.glob(os.path.join(data, folder, "*.tmp"))]


def wait_for_a_save(process, data, rng, folder, wait):
    deadline = time.monotonic() + wait
    while (time.monotonic() < deadline and process.poll() is None and
           not temporaries(data, (folder,))):
        time.sleep(POLL)
    time.sleep(rng.uniform(0, AIMED_KILL_DELAY))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


def shuffled_table(rng):
    """A whole table out of order: the game's first save writes it sorted, so the old and the new
    content differ."""
    entries = [(rng.randrange(1, 1000), f"P{k}") for k in range(saves.SCORE_ENTRIES)]
    rng.shuffle(entries)
    return "".join(f"{score}\n{name}\n" for score, name in entries)


def kill_once(game, data, script, rng, aimed):
    scores_path = os.path.join(data, saves.SCORES_PATH)
    level_path = os.path.join(data, saves.LEVEL_PATH)
    # "New Story" turns any saved level into 1.
    old_level = str(rng.randrange(2, 11))
    write(level_path, old_level)
    old_scores = shuffled_table(rng)
    write(scores_path, old_scores)
    process = subprocess.Popen(
        headless.command(game, data, rng.randrange(1 << 30), script, TICKS),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if aimed == "level":
        wait_for_a_save(process, data, rng, "Niveaux", LATEST_KILL)
    elif aimed == "scores":
        wait_for_a_save(process, data, rng, "Survival", LATEST_SCORES_SAVE)
    else:
        time.sleep(rng.uniform(0, LATEST_KILL))
    process.send_signal(signal.SIGKILL)
    process.wait()
    problems = saves.problems(data)
    new_scores = read_or_none(scores_path)
    new_level = read_or_none(level_path)
    if new_level not in (old_level, "1"):
        problems.append(f"the level progress holds {new_level!r}, neither {old_level!r} nor '1'")
    if not problems:
        change = scores_change_problem(old_scores, new_scores)
        if change:
            problems.append(change)
    return problems, temporaries(data), old_scores != new_scores, new_level != old_level


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    damaged = interrupted = changed = level_written = 0
    with tempfile.TemporaryDirectory(prefix="crash_safety.") as work:
        data = headless.fresh_data(work)
        script = headless.write_script(os.path.join(work, "loop.txt"), loop_script())
        for kill in range(args.kills):
            problems, leftovers, table_changed, level_changed = kill_once(
                args.game, data, script, rng, aimed=AIMS[kill % len(AIMS)])
            interrupted += bool(leftovers)
            changed += table_changed
            level_written += level_changed
            if problems:
                damaged += 1
                print(f"crash_safety: kill {kill + 1}: " + "; ".join(problems))
    print(f"crash_safety: {args.kills} kills, {damaged} with damaged saves; "
          f"{interrupted} caught a save half-written (a temporary left behind), "
          f"{changed} found the score table rewritten and {level_written} the level progress")
    return 1 if damaged else 0


if __name__ == "__main__":
    sys.exit(main())
