#!/usr/bin/env python3
"""Plays the same seeded input scripts on two builds of the game, this machine's and one for
another processor run under its emulator, and requires identical frame traces: every draw, turn,
position and sound, tick for tick. The game's figures are exact to the float, so a fused
multiply-add or a fast-math flag on either side shows as a difference.

    tests/cross/same_traces.py --reference build/release/host/rotfall \\
        --game build/arm64/host/rotfall --emulator qemu-aarch64
"""
import argparse
import itertools
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "quality"))
import headless  # noqa: E402
import trace  # noqa: E402
import wander  # noqa: E402

SEED = 1


def survival_script():
    """The first game of the recorded Survival run: the Machinegun firing until the player falls,
    then the name entry, and back to the main menu."""
    with open(os.path.join(ROOT, "bench", "scripts", "survival_machinegun.txt")) as script:
        return script.read().splitlines(), 1900, ["fight", "defeat screen", "name entry"]


def story_script():
    """The soak's opening: the score board, then a new Story level won with the Uzi and its
    quick-time event, ending on the main menu that follows."""
    walk = wander.Wander(SEED, wander.CAMPAIGN_TICKS)
    walk.score_board()
    walk.story_campaign()
    return walk.lines, 7100, ["score board", "story level", "quick-time event"]


def play(argv_prefix, game, lines, ticks, work):
    """Runs game (behind argv_prefix) on a fresh copy of data/; gives (status, stderr, trace)."""
    os.makedirs(work)
    data = headless.fresh_data(work)
    script = headless.write_script(os.path.join(work, "input.txt"), lines)
    trace_path = os.path.join(work, "trace.jsonl")
    run = subprocess.run(
        argv_prefix + headless.command(game, data, SEED, script, ticks, "--trace", trace_path),
        stderr=subprocess.PIPE, text=True)
    return run.returncode, run.stderr, trace_path


def first_difference(path_a, path_b):
    """(line number, line of a, line of b) where the files first differ, or None."""
    with open(path_a) as a, open(path_b) as b:
        for number, (line_a, line_b) in enumerate(itertools.zip_longest(a, b), 1):
            if line_a != line_b:
                return number, line_a, line_b
    return None


def screens_in_order(path, wanted):
    """The screens of wanted that the trace shows, in the order wanted first shows them."""
    with open(path) as lines:
        visits = trace.screen_visits(lines)
    return [screen for screen in wanted if visits[screen]]


def compare(name, make_script, args, work):
    lines, ticks, wanted = make_script()
    reference = play([], args.reference, lines, ticks, os.path.join(work, name, "reference"))
    other = play(shlex.split(args.emulator), args.game, lines, ticks,
                 os.path.join(work, name, "other"))
    problems = []
    for label, (status, errors, _) in (("reference", reference), ("other", other)):
        if status != 0:
            problems.append(f"{name}: the {label} game ended with status {status}: {errors}")
    # The script must still play what it is here for, or identical traces prove little.
    reached = screens_in_order(reference[2], wanted)
    if reached != wanted:
        problems.append(f"{name}: the script reached {reached}, not {wanted}")
    difference = first_difference(reference[2], other[2])
    if difference:
        number, line_a, line_b = difference
        problems.append(f"{name}: traces differ from line {number}:\n  reference: {line_a}"
                        f"  other:     {line_b}")
    size = os.path.getsize(reference[2])
    print(f"{name}: {ticks} ticks, {size:,} bytes of trace, "
          f"{'identical' if not difference else 'different'}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reference", required=True, help="this machine's build of the game")
    parser.add_argument("--game", required=True, help="the other processor's build")
    parser.add_argument("--emulator", required=True, help="the command that runs --game")
    args = parser.parse_args()
    if not os.access(args.reference, os.X_OK):
        sys.exit(f"no game at {args.reference}: build this machine's first (make release)")
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for name, make_script in (("survival", survival_script), ("story", story_script)):
            problems += compare(name, make_script, args, work)
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
