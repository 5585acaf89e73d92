#!/usr/bin/env python3
"""The soak: one long headless run driven by a seeded wander (wander.py) through every screen.
Passes when the game ends with status 0, the sanitizers report nothing, every screen was reached
and the saves left behind are whole.

    quality/soak.py build/asan/host/rotfall --ticks 216000 --seed 1
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
import saves  # noqa: E402
import trace  # noqa: E402
import wander  # noqa: E402

SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")


def run(game, ticks, seed, work):
    data = headless.fresh_data(work)
    script = headless.write_script(os.path.join(work, "wander.txt"),
                                   wander.Wander(seed, ticks).run())
    # The trace comes down a pipe: an hour of it would be a gigabyte on disk.
    read_end, write_end = os.pipe()
    stderr_path = os.path.join(work, "stderr.txt")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    with open(stderr_path, "w") as stderr:
        game_process = subprocess.Popen(
            headless.command(game, data, seed, script, ticks, "--trace", f"/dev/fd/{write_end}"),
            pass_fds=(write_end,), stderr=stderr, env=env)
    os.close(write_end)
    with os.fdopen(read_end, encoding="utf-8") as lines:
        visits = trace.screen_visits(lines)
    status = game_process.wait()
    with open(stderr_path, encoding="utf-8", errors="replace") as stderr:
        errors = stderr.read()
    return status, errors, visits, data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--ticks", type=int, default=216000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="soak.") as work:
        status, errors, visits, data = run(args.game, args.ticks, args.seed, work)
        problems = []
        if status != 0:
            problems.append(f"the game ended with status {status}")
        if SANITIZER_REPORT.search(errors):
            problems.append("a sanitizer reported:\n" + errors[-4000:])
        problems += saves.problems(data)
    print(f"soak: {args.ticks} ticks, seed {args.seed}; screens reached:")
    for screen in trace.SCREENS:
        print(f"  {screen:<16} {visits[screen]:>5}")
        if visits[screen] == 0:
            problems.append(f"the wander never reached the {screen}")
    for problem in problems:
        print(f"soak: {problem}")
    if problems:
        print(f"soak: FAILED: {len(problems)} problem(s), above")
        return 1
    print(f"soak: passed: {args.ticks} ticks, seed {args.seed}, status 0, no sanitizer report, saves whole, "
          "every screen reached")
    return 0


if __name__ == "__main__":
    sys.exit(main())
