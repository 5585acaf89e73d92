#!/usr/bin/env python3
"""Crash safety of the saves: runs the game on a loop that writes the level progress ("New Story")
and the high-score table (a Survival game to the end) over and over, SIGKILLs it at a random
moment, and checks that both files are still whole and hold either what they held before the run
or a table the game could have written next. Repeats for --kills runs.

    quality/crash_safety.py build/release/host/rotfall --kills 200
"""
import argparse
import glob
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import saves  # noqa: E402

DATA = os.path.join(HERE, "..", "data")
TICKS = 1_000_000  # far past any kill
PRESS = 4
# Every other kill comes at a random moment of the run's first seconds; the others are aimed at
# the saves: a moment after a temporary file shows up, while the save is being written.
LATEST_KILL = 3.0
AIMED_KILL_DELAY = 0.003
POLL = 0.0005


def loop_script():
    """Six UPs put any menu on its first entry, so each cycle chooses "New Story", then "Play
    Survival Mode" (and "Unbelievable" when it is the difficulty menu that takes those presses);
    the Machinegun sweeps until the player falls; CIRCLE leaves the defeat screen and START the
    name keyboard, where CROSS has typed a letter or two."""
    lines = ["0 CROSS", "20"]
    tick = 30

    def hold(buttons, length):
        nonlocal tick
        lines.append(f"{tick} {buttons}".rstrip())
        tick += length

    def press(button):
        hold(button, PRESS)
        hold("", PRESS)

    while tick < 200_000:
        for downs in (1, 2):
            for _ in range(6):
                press("UP")
            for _ in range(downs):
                press("DOWN")
            press("CROSS")
        for _ in range(3):
            press("TRIANGLE")
        for _ in range(15):
            hold("CROSS DOWN", 24)
            hold("CROSS UP", 12)
        hold("", PRESS)
        press("CIRCLE")
        press("START")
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


def temporaries(data):
    return glob.glob(os.path.join(data, "Survival", "*.tmp")) + glob.glob(
        os.path.join(data, "Niveaux", "*.tmp"))


def wait_for_a_save(process, data, rng):
    deadline = time.monotonic() + LATEST_KILL
    while time.monotonic() < deadline and process.poll() is None and not temporaries(data):
        time.sleep(POLL)
    time.sleep(rng.uniform(0, AIMED_KILL_DELAY))


def kill_once(game, data, script, rng, aimed):
    scores_path = os.path.join(data, saves.SCORES_PATH)
    old_scores = read_or_none(scores_path)
    process = subprocess.Popen(
        [game, "--headless", "--data-dir", data, "--seed", str(rng.randrange(1 << 30)),
         "--input", script, "--ticks", str(TICKS)],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if aimed:
        wait_for_a_save(process, data, rng)
    else:
        time.sleep(rng.uniform(0, LATEST_KILL))
    process.send_signal(signal.SIGKILL)
    process.wait()
    problems = saves.problems(data)
    new_scores = read_or_none(scores_path)
    if not problems:
        change = scores_change_problem(old_scores, new_scores)
        if change:
            problems.append(change)
    return problems, temporaries(data), old_scores != new_scores


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    damaged = interrupted = changed = 0
    with tempfile.TemporaryDirectory(prefix="crash_safety.") as work:
        data = os.path.join(work, "data")
        shutil.copytree(DATA, data)
        script = os.path.join(work, "loop.txt")
        with open(script, "w") as out:
            out.write("\n".join(loop_script()) + "\n")
        for kill in range(args.kills):
            problems, leftovers, table_changed = kill_once(args.game, data, script, rng,
                                                              aimed=kill % 2 == 1)
            interrupted += bool(leftovers)
            changed += table_changed
            if problems:
                damaged += 1
                print(f"crash_safety: kill {kill + 1}: " + "; ".join(problems))
    print(f"crash_safety: {args.kills} kills, {damaged} with damaged saves; "
          f"{interrupted} caught a save half-written (a temporary left behind), "
          f"{changed} found a new score table")
    return 1 if damaged else 0


if __name__ == "__main__":
    sys.exit(main())
