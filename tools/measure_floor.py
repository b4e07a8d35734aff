#!/usr/bin/env python3
"""One-frame runs of the game against the bare SDL floor program, paired and interleaved.

Each round runs, in turn: the game with the real ALSA driver (no sound device on these
machines), the floor, the game with the dummy audio driver, the floor. Each game run is divided
by the floor run right after it, so the ratios stay steady on a shared, noisy machine where
absolute times drift. A one-frame run starts, shows its first frame, saves a screenshot and exits.

Both open a window of --window's size. --cold gives the game empty data and cache folders at every
start, as on a first start.

Usage: tools/measure_floor.py [--runs 20] [--exe build/castle-pairs] [--window 960x640] [--cold]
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


def build_floor(out):
    src = os.path.join(HERE, "bench", "sdl_floor.c")
    if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(src):
        return
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["gcc", "-O2", "-o", out, src] + flags, check=True)


def timed(cmd, env):
    t0 = time.perf_counter()
    r = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ms = (time.perf_counter() - t0) * 1000
    if r.returncode != 0:
        sys.exit(f"failed ({r.returncode}): {' '.join(cmd)}")
    return ms


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--exe", default="build/castle-pairs")
    ap.add_argument("--window", default="960x640")
    ap.add_argument("--floor", default="build/sdl-floor")
    ap.add_argument("--cold", action="store_true", help="also start with empty data and cache folders each time")
    ap.add_argument("--like-for-like", action="store_true",
                    help="run both without GL for the window surface (the game does this by itself without a GPU)")
    a = ap.parse_args()
    build_floor(a.floor)

    base = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software")
    base.pop("SDL_FRAMEBUFFER_ACCELERATION", None)
    if a.like_for_like:
        # Without a GPU the game keeps the software renderer's window surface in memory rather
        # than in a GL texture (no Mesa); the bare program then does the same.
        base["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
    base.pop("CASTLE_PAIRS_TIMING", None)
    env = {"alsa": dict(base, SDL_AUDIODRIVER="alsa"), "dummy": dict(base, SDL_AUDIODRIVER="dummy")}
    tmp = tempfile.mkdtemp(prefix="castle-pairs-floor-")
    try:
        data = os.path.join(tmp, "data")
        cache = os.path.join(tmp, "cache")
        shot = os.path.join(tmp, "shot.png")

        def game(folders):
            return [a.exe, "--data-dir", folders[0], "--cache-dir", folders[1], "--window", a.window,
                    "--frames", "1", "--screenshot", shot]
        # A data folder (and a cache) that has seen one start, as a player's has.
        for _ in range(2):
            timed(game((data, cache)), env["dummy"])
        kinds = list(env) + (["cold"] if a.cold else [])
        runs = {k: [] for k in kinds}
        for i in range(a.runs):
            for k in kinds:
                if k == "cold":
                    folders = (os.path.join(tmp, f"cold-data-{i}"), os.path.join(tmp, f"cold-cache-{i}"))
                    g = timed(game(folders), env["dummy"])
                    shutil.rmtree(folders[0], ignore_errors=True)
                    shutil.rmtree(folders[1], ignore_errors=True)
                else:
                    g = timed(game((data, cache)), env[k])
                f = timed([a.floor, a.window], base)
                runs[k].append((g, f))
        with open("/proc/loadavg") as f:
            print(f"{a.window}, {a.runs} rounds, load {f.read().split()[0]} on {os.cpu_count()} cores")
        for k, pairs in runs.items():
            ratios = [g / f for g, f in pairs]
            print(f"{k:5}: game median {statistics.median(g for g, _ in pairs):6.1f} ms, "
                  f"floor median {statistics.median(f for _, f in pairs):6.1f} ms, "
                  f"ratio median {statistics.median(ratios):.2f}, worst {max(ratios):.2f}, best {min(ratios):.2f}")
        ma = statistics.median(g / f for g, f in runs["alsa"])
        md = statistics.median(g / f for g, f in runs["dummy"])
        print(f"alsa vs dummy: the median ratios differ by {abs(ma - md) / min(ma, md) * 100:.1f} %")
        if a.cold:
            cw = [c / w for (c, _), (w, _) in zip(runs["cold"], runs["dummy"])]
            print(f"cold vs warm (dummy): median {statistics.median(cw):.2f}, worst {max(cw):.2f}, best {min(cw):.2f}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
