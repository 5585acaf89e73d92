"""Whether the saves a run left behind are whole: the level progress and the high-score table."""
import os
import re

LEVEL_PATH = os.path.join("Niveaux", "level.txt")
SCORES_PATH = os.path.join("Survival", "Scores.txt")
SCORE_ENTRIES = 10
NAME_LENGTH = 18
SCORE = re.compile(r"-?[0-9]+")
NAME = re.compile(r"[ -~]{0,%d}" % NAME_LENGTH)


def level_problem(text):
    if not re.fullmatch(r"[0-9]+\n?", text) or not 1 <= int(text) <= 10:
        return f"{LEVEL_PATH} holds {text[:40]!r}, not a level number from 1 to 10"
    return None


def scores_problem(text):
    lines = text.split("\n")
    if lines[-1] != "" or len(lines) != 2 * SCORE_ENTRIES + 1:
        return f"{SCORES_PATH} is not {2 * SCORE_ENTRIES} whole lines: {text[:80]!r}"
    for score, name in zip(lines[0::2], lines[1::2]):
        if not SCORE.fullmatch(score) or not NAME.fullmatch(name):
            return f"{SCORES_PATH} has a bad entry: {score!r} {name!r}"
    return None


def read(path):
    with open(path, encoding="ascii", errors="replace", newline="") as f:
        return f.read()


def problems(data):
    """What is wrong with the saves under data; files not written yet are fine."""
    found = []
    for name, check in ((LEVEL_PATH, level_problem), (SCORES_PATH, scores_problem)):
        path = os.path.join(data, name)
        if os.path.exists(path):
            problem = check(read(path))
            if problem:
                found.append(problem)
    return found
