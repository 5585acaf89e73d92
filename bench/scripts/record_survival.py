#!/usr/bin/env python3
"""Records survival_machinegun.txt: Survival games back to back for 36,000 ticks, the Machinegun
firing from each fight's first frame to its last. Each step plays the script so far and reads the
trace to see where the next press belongs, so the result replays exactly under the same seed.

    bench/scripts/record_survival.py build/release/host/rotfall data > bench/scripts/survival_machinegun.txt
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "quality"))
import headless  # noqa: E402
import trace  # noqa: E402

SEED = 1
TICKS = 36000
# Far more than any step takes to show its next screen.
LOOKAHEAD = 4000
PRESS = 4  # ticks a button is held: menus read the pad every other tick
WEAPON_SWITCHES = 3  # Pistol, Uzi, M16, Machinegun
# Aim sweeps while the trigger stays held: shots lift the gun, DOWN brings it back.
SWEEP = [("DOWN", 24), ("", 10), ("UP", 12), ("", 10)]


class Recorder:
    def __init__(self, game, data):
        self.game, self.data = game, data
        self.lines = []
        self.work = tempfile.mkdtemp(prefix="record_survival.")

    def last_tick(self):
        return int(self.lines[-1].split()[0]) if self.lines else -1

    def press(self, tick, *buttons):
        tick = max(tick, self.last_tick() + 1)
        self.lines += [f"{tick} {' '.join(buttons)}", f"{tick + PRESS}"]
        return tick + 2 * PRESS

    def find(self, screen, after, horizon=None):
        """Plays the script so far and returns the first tick at or after `after` that shows
        `screen`, or None by the horizon. The trace comes down a pipe and the run ends as soon as
        the screen shows."""
        # Every run starts from the same saves: none.
        data = headless.fresh_data(self.work, self.data)
        script = headless.write_script(os.path.join(self.work, "script.txt"), self.lines)
        read_end, write_end = os.pipe()
        game = subprocess.Popen(
            headless.command(self.game, data, SEED, script,
                             min(TICKS, horizon or after + LOOKAHEAD), "--trace",
                             f"/dev/fd/{write_end}"), pass_fds=(write_end,))
        os.close(write_end)
        found = None
        with os.fdopen(read_end, encoding="utf-8") as lines:
            for tick, texts in trace.frames_of(lines):
                if tick >= after and trace.screen_of(texts) == screen:
                    found = tick
                    game.kill()
                    break
        game.wait()
        return found

    def fire_until(self, start):
        """The Machinegun held from start until the defeat screen; returns that screen's tick."""
        tick = max(start, self.last_tick() + 1)
        sweep = []
        while tick < TICKS:
            for buttons, length in SWEEP:
                sweep.append(f"{tick} CROSS {buttons}".rstrip())
                tick += length
        mark = len(self.lines)
        self.lines += sweep
        horizon = start + LOOKAHEAD
        lost = self.find("defeat screen", start, horizon)
        while lost is None and horizon < TICKS:
            horizon += LOOKAHEAD
            lost = self.find("defeat screen", start, horizon)
        del self.lines[mark:]
        if lost is None:
            self.lines += sweep
            return None
        self.lines += [line for line in sweep if int(line.split()[0]) < lost] + [f"{lost}"]
        return lost

    def play_game(self, menu_tick):
        """From the main menu, one Survival game on "Trouble"; the tick after it or None."""
        tick = self.press(menu_tick + 16, "DOWN")
        tick = self.press(tick, "DOWN")
        self.press(tick, "CROSS")
        difficulty = self.find("difficulty menu", tick)
        if difficulty is None:
            return None
        self.press(difficulty + 16, "CROSS")
        fight = self.find("fight", difficulty)
        if fight is None:
            return None
        tick = fight + 2
        for _ in range(WEAPON_SWITCHES):
            tick = self.press(tick, "TRIANGLE")
        lost = self.fire_until(tick)
        if lost is None:
            return None
        tick = self.press(lost + 2, "CIRCLE")
        named = self.find("name entry", tick)
        menu = self.find("main menu", tick)
        if named is not None and (menu is None or named < menu):
            self.press(named + 16, "START")
            menu = self.find("main menu", named)
        return menu

    def record(self):
        self.lines.append("0 CROSS  # skips the splash pictures")
        self.lines.append("20")
        menu = self.find("main menu", 0)
        while menu is not None and menu < TICKS:
            menu = self.play_game(menu)
        return self.lines


def main():
    game, data = sys.argv[1], sys.argv[2]
    lines = Recorder(game, data).record()
    print(f"# Survival games back to back, seed {SEED}, the Machinegun firing through every fight;")
    print("# written by record_survival.py.")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
