#!/usr/bin/env python3
"""The whole-game benchmark: ten virtual minutes of Survival with the Machinegun firing, run
headless several times. Prints the median speed (60 Hz frames per second of wall time) and peak
resident memory beside the machine's load; exits 1 when a goal is missed.

    bench/game_bench.py build/release/host/rotfall [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "quality"))
import trace  # noqa: E402

SCRIPT = os.path.join(HERE, "scripts", "survival_machinegun.txt")
DATA = os.path.join(HERE, "..", "data")
SEED = 1  # the seed the script was recorded under
TICKS = 36000
MIN_FPS = 5000
MAX_PEAK_MB = 48
# The script is only a load test while it keeps the fight going: a game that changed under it
# would spend its ten minutes in a menu.
MIN_MACHINEGUN_SHARE = 0.8


def fresh_data(work):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(DATA, data)
    return data


def command(game, data, *extra):
    return [game, "--headless", "--data-dir", data, "--seed", str(SEED), "--input", SCRIPT,
            "--ticks", str(TICKS), *extra]


def timed_run(game, work):
    """Wall seconds and peak resident MB of one run."""
    data = fresh_data(work)
    start = time.perf_counter()
    process = subprocess.Popen(command(game, data), stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"game_bench: the game ended with status {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_maxrss / 1024


def machinegun_share(game, work):
    """The share of the run's frames that show a fight with the Machinegun in hand."""
    trace_path = os.path.join(work, "trace.jsonl")
    subprocess.run(command(game, fresh_data(work), "--trace", trace_path), check=True,
                   stdout=subprocess.DEVNULL)
    shown = firing = 0
    for _, texts in trace.frames(trace_path):
        shown += 1
        firing += trace.screen_of(texts) == "fight" and "Machinegun" in texts
    return firing / max(shown, 1)


def row(figure, value, goal, met):
    print(f"{figure:<44} {value:>10} {goal:>10}   {'ok' if met else 'MISSED'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="game_bench.") as work:
        share = machinegun_share(args.game, work)
        runs = [timed_run(args.game, work) for _ in range(args.runs)]
    fps = statistics.median(TICKS / wall for wall, _ in runs)
    peak = statistics.median(mb for _, mb in runs)

    load = " ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"Survival, 10 virtual minutes, median of {args.runs} runs; "
          f"load {load} on {os.cpu_count()} cores")
    print(f"{'figure':<44} {'median':>10} {'goal':>10}")
    checks = [
        ("frames of the fight with the Machinegun", f"{share:.0%}", f">= {MIN_MACHINEGUN_SHARE:.0%}",
         share >= MIN_MACHINEGUN_SHARE),
        ("Survival 10 min: frames per second", f"{fps:.0f}", f">= {MIN_FPS}", fps >= MIN_FPS),
        ("Survival 10 min: peak memory (MB)", f"{peak:.1f}", f"<= {MAX_PEAK_MB}",
         peak <= MAX_PEAK_MB),
    ]
    for check in checks:
        row(*check)
    return 0 if all(met for *_, met in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
