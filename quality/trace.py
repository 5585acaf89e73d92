"""Reading a headless run's frame trace: which screen shows when, and the pad script lines."""
import collections
import json

# A screen is known by a text only it prints (bordered menu labels print in both colours).
SCREENS = {
    "main menu": "Play Survival Mode",
    "difficulty menu": "Unbelievable",
    "fight": "Score: ",
    "story level": "Level: ",
    "pause menu": "Activate / Deactivate music",
    "quick-time event": "image Images/touches.png",  # the prompt's button pictures
    "defeat screen": "You lose!",
    "name entry": "New Highscore! Enter your name:",
    "score board": "O: Back",  # with no "You lose!" or credits line in the same frame
    "credits": "Game By:",
}


def frames_of(lines):
    """(tick, texts printed) for every frame shown, in order, from the trace's lines."""
    texts = []
    for line in lines:
        # Only prints and swaps matter; most lines are blits, not worth decoding.
        if '"op":"print"' in line:
            texts.append(json.loads(line)["text"])
        elif '"image":"Images/touches.png"' in line:
            texts.append("image Images/touches.png")
        elif '"op":"swap"' in line:
            yield json.loads(line)["tick"], texts
            texts = []


def screen_of(texts):
    joined = "\n".join(texts)
    for name in ("credits", "defeat screen", "name entry", "pause menu", "main menu",
                 "difficulty menu", "quick-time event", "story level", "fight", "score board"):
        if SCREENS[name] in joined:
            return name
    return None


def screen_visits(lines):
    """How many times each screen came up, from the trace's lines."""
    visits = collections.Counter()
    last = None
    for _, texts in frames_of(lines):
        screen = screen_of(texts)
        if screen != last and screen is not None:
            visits[screen] += 1
        last = screen
    return visits
