#!/usr/bin/env python3
"""The game in a real window on Xvfb, played on the keyboard: the bench's recorded Survival game
(bench/scripts/survival_machinegun.txt, its first SECONDS) turned into key presses that xdotool
sends at the script's times, once for each way of putting frames on the screen. Each run writes
--frame-stats; the table gives, for each path, the median of the runs: the interval between frames
the game paced by one tick (p50, p99, max), the late ones, the input latency (from the moment the
game received a key to the present of the first frame that read it) and the whole process's
processor time per presented frame, with the machine's load (1-minute average) beside each run.

    quality/bench_window.py build/release/host/rotfall [--seconds 120] [--runs 3]
                            [--path software:2 ...]

Exits 1 when a median misses its goal.
"""
import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRIPT = os.path.join(ROOT, "bench", "scripts", "survival_machinegun.txt")
DATA = os.path.join(ROOT, "data")
TICK = 1 / 60
SEED = 1
# Large enough for the 4x window (1920 x 1088).
SCREEN = "1920x1200x24"
# Each pad button by one of its default keys (xdotool's names); START is Esc, which the name entry
# takes as START where P would type a letter.
KEYS = {"CROSS": "x", "CIRCLE": "c", "SQUARE": "s", "TRIANGLE": "t", "START": "Escape",
        "SELECT": "Shift_R", "UP": "Up", "DOWN": "Down", "LEFT": "Left", "RIGHT": "Right",
        "LTRIGGER": "q", "RTRIGGER": "e"}
# (renderer, scale, goal of processor time per frame in ms)
PATHS = [("software", 2, 1.0), ("software", 4, 2.0), ("gpu", 2, None)]
GOALS = {"p99": 17.5, "max": 33.0, "latency p50": 16.7, "latency p99": 33.3}
SUMMARY = re.compile(
    r"(\d+) frames, interval p50 ([\d.]+) / p99 ([\d.]+) / max ([\d.]+) ms, (\d+) late, "
    r"input latency (?:p50 ([\d.]+) / p99 ([\d.]+) ms \((\d+) changes\)|none measured), "
    r"processor ([\d.]+) ms a frame \((.*)\)")


def key_changes(seconds):
    """(tick, [xdotool arguments]) for each change of the held buttons before the end."""
    held, changes = set(), []
    with open(SCRIPT) as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words:
                continue
            tick = int(words[0])
            if tick >= seconds * 60:
                break
            now = {w for w in words[1:] if w in KEYS}
            args = [a for b in sorted(held - now) for a in ("keyup", KEYS[b])]
            args += [a for b in sorted(now - held) for a in ("keydown", KEYS[b])]
            if args:
                changes.append((tick, args))
            held = now
    args = [a for b in sorted(held) for a in ("keyup", KEYS[b])]
    if args:
        changes.append((seconds * 60, args))
    return changes


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN,
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    return xvfb, ":" + number


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def play(game, renderer, scale, seconds, env):
    """One run; the figures of its summary line, and the load at its start."""
    with tempfile.TemporaryDirectory(prefix="bench_window.") as work:
        data = os.path.join(work, "data")
        shutil.copytree(DATA, data, ignore=shutil.ignore_patterns("screenshots", "log.txt"))
        stats = os.path.join(work, "frames.csv")
        run_env = dict(env, XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_DATA_HOME=os.path.join(work, "share"))
        before = load()
        proc = subprocess.Popen(
            [game, "--data-dir", data, "--seed", str(SEED), "--mute", "--no-sleep", "--scale",
             str(scale), "--renderer", renderer, "--frame-stats", stats, "--ticks",
             str(seconds * 60 + 30)], env=run_env, stdout=subprocess.PIPE, text=True)
        try:
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                     "^Rotfall$"], env=env, capture_output=True, text=True,
                                    timeout=30).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
            # The game's clock starts as its window shows: tick 0 is about now. A player's keys
            # come at any moment of a tick, not on its start: each press is moved by a part of one.
            start = time.monotonic()
            phase = random.Random(SEED)
            for tick, args in key_changes(seconds):
                delay = start + (tick + phase.random()) * TICK - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                subprocess.run(["xdotool"] + args, env=env, check=True)
            out, _ = proc.communicate(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        if proc.returncode != 0:
            sys.exit(f"bench_window: the game ended with status {proc.returncode}")
        found = SUMMARY.search(out)
        if not found:
            sys.exit(f"bench_window: no summary in {out!r}")
        g = found.groups()
        return {"frames": int(g[0]), "p50": float(g[1]), "p99": float(g[2]), "max": float(g[3]),
                "late": int(g[4]), "latency p50": float(g[5] or "nan"),
                "latency p99": float(g[6] or "nan"), "changes": int(g[7] or 0),
                "cpu": float(g[8]), "presenter": g[9], "load": before}


def main():
    # Ended from outside: the game and Xvfb go too (the finally clauses).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--path", action="append", help="RENDERER:SCALE, only those (repeatable)")
    args = parser.parse_args()
    paths = [p for p in PATHS if not args.path or f"{p[0]}:{p[1]}" in args.path]
    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    env["DISPLAY"] = display
    missed = False
    rows = []
    try:
        for renderer, scale, cpu_goal in paths:
            runs = []
            for i in range(args.runs):
                r = play(args.game, renderer, scale, args.seconds, env)
                print(f"{r['presenter']} {scale}x, run {i + 1}: {r['frames']} frames, interval "
                      f"p50 {r['p50']:.2f} / p99 {r['p99']:.2f} / max {r['max']:.2f} ms, "
                      f"{r['late']} late, latency p50 {r['latency p50']:.1f} / p99 "
                      f"{r['latency p99']:.1f} ms ({r['changes']} changes), processor "
                      f"{r['cpu']:.2f} ms a frame, load {r['load']:.2f}", flush=True)
                runs.append(r)
            median = {k: statistics.median(r[k] for r in runs)
                      for k in ("p50", "p99", "max", "late", "latency p50", "latency p99", "cpu")}
            goals = dict(GOALS, cpu=cpu_goal)
            verdict = [k for k, goal in goals.items() if goal is not None and median[k] > goal]
            verdict += ["late"] if median["late"] > 0 else []
            missed = missed or bool(verdict)
            rows.append((f"{runs[0]['presenter']} {scale}x", median,
                         ", ".join(f"{r['load']:.1f}" for r in runs),
                         "missed: " + ", ".join(verdict) if verdict else "met"))
    finally:
        xvfb.terminate()
        xvfb.wait()
    print()
    print(f"{'path':<22} {'interval p50/p99/max ms':<24} {'late':>5} {'latency p50/p99 ms':<19}"
          f" {'cpu ms/frame':>12}  {'loads':<16} goals")
    for name, m, loads, verdict in rows:
        print(f"{name:<22} {m['p50']:>6.2f} {m['p99']:>6.2f} {m['max']:>7.2f}    {m['late']:>5.0f} "
              f"{m['latency p50']:>8.1f} {m['latency p99']:>6.1f}    {m['cpu']:>12.2f}  "
              f"{loads:<16} {verdict}")
    print(f"medians of {args.runs} runs of {args.seconds} s; goals: p99 interval <= 17.5 ms, max "
          f"<= 33 ms, no late frame, latency p50 <= 16.7 ms, p99 <= 33.3 ms, processor <= 1 ms "
          f"a frame at 2x (2 ms at 4x) on the software path; {os.cpu_count()} cores")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
