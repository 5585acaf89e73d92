"""Setting up a headless run of the game: a fresh copy of data/, its input script, its command."""
import os
import shutil

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def fresh_data(work, source=DATA):
    """A copy of source as work/data, in place of any earlier one; gives its path."""
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(source, data)
    return data


def write_script(path, lines):
    """Writes the input script's lines to path; gives the path."""
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def command(game, data, seed, script, ticks, *extra):
    """The argv of a headless run of game on data, driven by script for ticks under seed."""
    return [game, "--headless", "--data-dir", data, "--seed", str(seed), "--input", script,
            "--ticks", str(ticks), *extra]
