#!/usr/bin/env python3
"""Records story_level2.txt: the wander's opening (a look at the score board, then a new Story
game won with the Uzi) up to its quick-time event, then each prompt of the event answered with its
own button, so the run ends on the main menu with level 2 saved. Each step plays the script so far
and reads the trace for the prompt on screen, so the result replays exactly under the same seed.

    tests/web/record_story.py build/release/host/rotfall data > tests/web/scripts/story_level2.txt
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "quality"))
import headless  # noqa: E402
import wander  # noqa: E402

SEED = 7
CAMPAIGN_TICKS = 9300  # the wander's campaign, long enough to reach the event
PROMPT = "Images/touches.png"
BUTTONS = ["TRIANGLE", "CIRCLE", "CROSS", "SQUARE"]  # the picture's frames, left to right
FRAME_WIDTH = 64
PRESS = 2
LOOKAHEAD = 300  # far more than a prompt stays up
MENU_AFTER = 200  # ticks kept after the event, for the main menu to show the saved level


class Recorder:
    def __init__(self, game, data):
        self.game, self.data = game, data
        self.work = tempfile.mkdtemp(prefix="record_story.")

    def trace(self, lines, ticks):
        """The trace of the script's run, as (tick, record) for each record."""
        data = headless.fresh_data(self.work, self.data)
        script = headless.write_script(os.path.join(self.work, "script.txt"), lines)
        trace_file = os.path.join(self.work, "trace.jsonl")
        subprocess.run(headless.command(self.game, data, SEED, script, ticks, "--trace", trace_file),
                       check=True)
        with open(trace_file) as lines_in:
            return [json.loads(line) for line in lines_in if PROMPT in line], data

    def record(self):
        opening = wander.Wander(SEED, CAMPAIGN_TICKS)
        opening.score_board()
        opening.story_campaign()
        prompts, _ = self.trace(opening.lines, CAMPAIGN_TICKS)
        start = prompts[0]["tick"]
        # The campaign's bursts stop before the event: every prompt waits for a fresh press.
        lines = [line for line in opening.lines if int(line.split()[0]) < start] + [str(start)]
        tick = start
        while True:
            prompts, data = self.trace(lines, tick + LOOKAHEAD)
            shown = [p for p in prompts if p["tick"] > tick]
            if not shown:
                break
            tick = shown[0]["tick"] + 1
            lines += [f"{tick} {BUTTONS[shown[0]['sx'] // FRAME_WIDTH]}", str(tick + PRESS)]
            tick += PRESS
        with open(os.path.join(data, "Niveaux", "level.txt")) as level:
            if level.read().strip() != "2":
                sys.exit("record_story: the event was not passed")
        lines.append(str(tick + MENU_AFTER))
        return lines


def main():
    game, data = sys.argv[1:3]
    print(f"# A Story level won with the Uzi and its quick-time event passed, seed {SEED};")
    print("# written by record_story.py.")
    print("\n".join(Recorder(os.path.abspath(game), os.path.abspath(data)).record()))


if __name__ == "__main__":
    main()
