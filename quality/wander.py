#!/usr/bin/env python3
"""Writes a seeded random input script that wanders through the whole game: menus, fights,
defeat screens, the name keyboard, the score board, the credits and the pause menus.

Random play seldom wins a Story level or picks the score board, so the script opens with both: a
look at the board, then a new Story game won with the Uzi, whose quick-time event follows. The
wander takes over from wherever that leaves.

    quality/wander.py --seed 7 --ticks 216000 > wander.txt

The script never chooses "Exit Game", the main menu's sixth and last entry, so the run lasts all
its ticks: every CROSS press comes at most four DOWN presses after six UP presses have put any menu
back on its first entry.
"""
import argparse
import random

PRESS = 4  # ticks held, then as many released: menus read the pad every other tick
RESET_UPS = 6
MAX_DOWNS = 4  # "Credits"; one more would reach "Exit Game"

# The opening: the main menu is up by this tick of a fresh run, and again this long after the
# score board is left.
MENU_UP = 1000
MENU_AGAIN = 100
SCORE_BOARD_DOWNS = 3
DIFFICULTY_MENU_UP = 120  # ticks after "New Story" is chosen
LEVEL_UP = 40  # ticks after "Trouble" is chosen
UZI_MAGAZINE = 25
UZI_CADENCE = 5  # frames from one shot to the next while the trigger is held
UZI_RELOAD = 71  # frames on "Trouble"
STICK_DOWN = "ly=255"
AIM_DOWN = 15  # degrees below level: the shots cross the whole road the zombies walk
CAMPAIGN_TICKS = 9200  # the level is won by tick 7,000 with every seed tried
BUTTONS = ["TRIANGLE", "CIRCLE", "SQUARE", "START", "SELECT", "LTRIGGER", "RTRIGGER", "LEFT",
           "RIGHT"]
# Printable ASCII and the script's escapes; names are typed on the keyboard as well as pressed.
NAME_CHARS = [chr(c) for c in range(ord(" "), ord("~") + 1) if chr(c) not in '"\\'] + [
    '\\"', "\\\\", "\\b"]


class Wander:
    def __init__(self, seed, ticks, opening=True):
        self.opening = opening
        self.random = random.Random(seed)
        self.ticks = ticks
        self.tick = 0
        self.downs = 0
        self.held = set()
        self.lines = []

    def hold(self, buttons, length, axes=""):
        """Holds exactly `buttons`, and the stick at `axes` ("lx=N ly=N"), for `length` ticks."""
        if self.tick >= self.ticks:
            return
        buttons = set(buttons)
        # A menu moves on DOWN before it takes CROSS in the same frame.
        down_edge = "DOWN" in buttons and "DOWN" not in self.held
        cross_edge = "CROSS" in buttons and "CROSS" not in self.held
        if cross_edge and self.downs + down_edge > MAX_DOWNS:
            self.reset_menu()
        self.downs += down_edge
        self.lines.append(f"{self.tick} {' '.join(sorted(buttons))} {axes}".rstrip())
        self.held = buttons
        self.tick += length

    def press(self, *buttons):
        self.hold(buttons, PRESS)
        self.hold((), PRESS)

    def reset_menu(self):
        for _ in range(RESET_UPS):
            self.lines += [f"{self.tick} UP", f"{self.tick + PRESS}"]
            self.tick += 2 * PRESS
        self.downs = 0
        self.held = set()

    def score_board(self):
        """From a fresh start: the score board, and back."""
        self.hold((), MENU_UP)
        for _ in range(SCORE_BOARD_DOWNS):
            self.press("DOWN")
        self.press("CROSS")
        self.hold((), MENU_AGAIN)
        self.back()
        self.hold((), MENU_AGAIN)
        self.downs = 0  # a new main menu stands on its first entry

    def story_campaign(self):
        """From the main menu on its first entry: "New Story", "Trouble", the Uzi aimed at the
        road, and bursts of whole magazines. Each shot's recoil is taken back by one frame of the
        stick held down; the stick, unlike DOWN, moves no menu, so wherever the game stands no
        burst reaches "Exit Game"."""
        self.press("DOWN")
        self.press("CROSS")
        self.hold((), DIFFICULTY_MENU_UP)
        self.press("CROSS")
        self.hold((), LEVEL_UP)
        self.press("TRIANGLE")
        self.hold((), AIM_DOWN, STICK_DOWN)
        burst = UZI_MAGAZINE * UZI_CADENCE + UZI_CADENCE
        while self.tick < min(CAMPAIGN_TICKS, self.ticks):
            for frame in range(burst):
                self.hold(["CROSS"], 1, STICK_DOWN if frame % UZI_CADENCE == 0 else "")
            # The reload, with room to spare: the next burst starts on a full magazine.
            self.hold((), UZI_RELOAD + 2 * UZI_CADENCE)

    # The blocks the wander is made of.

    def choose(self):
        """In a menu, one of its first five entries; elsewhere, aim and a shot."""
        self.reset_menu()
        for _ in range(self.random.choices(range(MAX_DOWNS + 1), [1, 2, 5, 3, 2])[0]):
            self.press("DOWN")
        self.press("CROSS")

    def fight(self):
        """The trigger held for seconds while the gun sweeps, switches and reloads."""
        end = self.tick + self.random.randint(200, 1500)
        while self.tick < min(end, self.ticks):
            move = self.random.choices(["DOWN", "UP", "", "TRIANGLE", "SQUARE", "stick"],
                                       [4, 2, 3, 1, 1, 1])[0]
            if move == "stick":
                axes = f"lx={self.random.randint(0, 255)} ly={self.random.randint(0, 255)}"
                self.hold(["CROSS"], self.random.randint(10, 60), axes)
                continue
            buttons = ["CROSS", move] if move else ["CROSS"]
            self.hold(buttons, self.random.randint(PRESS, 40))
            if move in ("TRIANGLE", "SQUARE"):
                self.hold(["CROSS"], PRESS)
        self.hold((), PRESS)

    def back(self):
        self.press("CIRCLE")

    def keyboard(self):
        """Moves over the on-screen keyboard typing keys, or types a name on the desktop keyboard,
        then confirms with START."""
        for _ in range(self.random.randint(0, 12)):
            self.press(self.random.choice(["LEFT", "RIGHT", "UP", "DOWN", "CROSS", "SQUARE"]))
        if self.random.random() < 0.5:
            name = "".join(self.random.choices(NAME_CHARS, k=self.random.randint(0, 24)))
            self.lines.append(f'{self.tick} text "{name}"')
            self.tick += 2
        self.press("START")

    def other(self):
        self.press(self.random.choice(BUTTONS))

    def idle(self):
        self.hold((), self.random.randint(10, 300))

    def run(self):
        blocks = [self.choose, self.fight, self.back, self.keyboard, self.other, self.idle]
        weights = [8, 4, 4, 3, 2, 1]
        if self.opening:
            self.score_board()
            self.story_campaign()
        while self.tick < self.ticks:
            self.random.choices(blocks, weights)[0]()
        return self.lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--ticks", type=int, required=True)
    args = parser.parse_args()
    print(f"# wander.py --seed {args.seed} --ticks {args.ticks}")
    print("\n".join(Wander(args.seed, args.ticks).run()))


if __name__ == "__main__":
    main()
