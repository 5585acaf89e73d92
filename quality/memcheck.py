#!/usr/bin/env python3
"""Two virtual minutes of the game under valgrind's memcheck, driven by a seeded wander (without
its opening, which would fill them with one Story level): passes with no memory error and no
definite leak. Nothing is suppressed: the system libraries the game uses (SDL, FreeType,
mpg123 ...) report nothing in a headless run.

    quality/memcheck.py build/release/host/rotfall
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
import wander  # noqa: E402

TICKS = 7200
ERROR_STATUS = 99  # valgrind's status when it found errors; the game never ends with it


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--seed", type=int, default=2)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="memcheck.") as work:
        data = headless.fresh_data(work)
        script = headless.write_script(os.path.join(work, "wander.txt"),
                                       wander.Wander(args.seed, TICKS, opening=False).run())
        status = subprocess.run(
            ["valgrind", "--tool=memcheck", "--quiet", "--leak-check=full",
             "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
             f"--error-exitcode={ERROR_STATUS}",
             *headless.command(args.game, data, args.seed, script, TICKS)]).returncode
    if status != 0:
        print(f"memcheck: FAILED with status {status}" +
              (" (memory errors or definite leaks above)" if status == ERROR_STATUS else ""))
        return 1
    print(f"memcheck: {TICKS} ticks (2 virtual minutes), seed {args.seed}: "
          "no memory error, no definite leak")
    return 0


if __name__ == "__main__":
    sys.exit(main())
