#!/usr/bin/env python3
"""The first frame as a player sees it, timed from outside the game.

Starts Xvfb, then starts the game again and again in a window; a small poller of the screen
(tools/bench/first_frame_poll.c) times each start from just before exec to the first picture in
the middle of the screen, and then ends the game. The data and cache folders have seen one start,
as a player's have. Both audio drivers are run in turn: the real ALSA one (no sound card on these
machines) and the dummy one. Starts are a moment apart (--gap): for some 50 ms after a program
leaves the display, the next one's connection to it is several times slower, which a player, who
does not start the game the instant another program ended, never sees.

With --floor, the bare SDL program (tools/bench/sdl_floor.c, the same window size, the software
renderer without a GL surface, as the game picks by itself without a GPU) is started after each
game start, and each game start is divided by the floor start beside it.

With --against OTHER_EXE, every round also starts that build (its own data and cache folders),
right after the first, so that two builds are compared within one run on a noisy machine.

Usage: tools/measure_first_frame.py [--runs 20] [--exe build/castle-pairs] [--against build/old] [--window 1280x800] [--floor]
Needs Xvfb (Debian's xvfb package) and the X11 headers (libx11-dev).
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


def build_poller(out):
    src = os.path.join(HERE, "bench", "first_frame_poll.c")
    if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(src):
        return
    subprocess.run(["gcc", "-O2", "-o", out, src, "-lX11"], check=True)


def start_xvfb(width, height):
    for n in range(90, 190):
        if os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-br", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.02)
        proc.kill()
    sys.exit("Xvfb did not start")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--exe", default="build/castle-pairs")
    ap.add_argument("--window", default="1280x800")
    ap.add_argument("--poller", default="build/first-frame-poll")
    ap.add_argument("--gap", type=float, default=0.3, help="seconds between starts")
    ap.add_argument("--floor", action="store_true", help="pair every start with one of the bare SDL program")
    ap.add_argument("--floor-exe", default="build/sdl-floor")
    ap.add_argument("--against", help="a second build, started in every round beside the first")
    ap.add_argument("--audio", default="alsa,dummy", help="the audio drivers to run, in turn")
    a = ap.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is missing: apt-get install xvfb")
    build_poller(a.poller)
    if a.floor:
        src = os.path.join(HERE, "bench", "sdl_floor.c")
        if not (os.path.exists(a.floor_exe) and os.path.getmtime(a.floor_exe) >= os.path.getmtime(src)):
            flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True,
                                   text=True).stdout.split()
            subprocess.run(["gcc", "-O2", "-o", a.floor_exe, src] + flags, check=True)
    w, h = (int(v) for v in a.window.split("x"))
    xvfb, display = start_xvfb(w, h)
    tmp = tempfile.mkdtemp(prefix="castle-pairs-first-frame-")
    try:
        base = dict(os.environ, DISPLAY=display)
        for k in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "CASTLE_PAIRS_TIMING"):
            base.pop(k, None)
        env = {k: dict(base, SDL_AUDIODRIVER=k) for k in a.audio.split(",")}
        exes = [a.exe] + ([a.against] if a.against else [])
        games = {x: [os.path.abspath(x), "--data-dir", os.path.join(tmp, str(i), "data"), "--cache-dir",
                     os.path.join(tmp, str(i), "cache"), "--window", a.window] for i, x in enumerate(exes)}

        # What the game picks by itself where there is no GPU, given to the floor outright.
        floor_env = dict(base, SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")

        def once(e, cmd):
            time.sleep(a.gap)
            r = subprocess.run([os.path.abspath(a.poller)] + cmd, env=e, capture_output=True, text=True)
            if r.returncode != 0:
                sys.exit(f"no first frame: {r.stderr.strip()}")
            return float(r.stdout.strip())

        for x in exes:
            for _ in range(2):
                once(env[next(iter(env))], games[x])  # the folders see one start
        times = {(x, k): [] for x in exes for k in env}
        floors = {(x, k): [] for x in exes for k in env}
        for _ in range(a.runs):
            for k in env:
                for x in exes:
                    times[(x, k)].append(once(env[k], games[x]))
                    if a.floor:
                        floors[(x, k)].append(once(floor_env, [os.path.abspath(a.floor_exe), a.window, "--stay"]))
        with open("/proc/loadavg") as f:
            print(f"load {f.read().split()[0]} on {os.cpu_count()} cores")
        for (x, k), v in times.items():
            print(f"{x} {k:5}: first frame median {statistics.median(v):6.1f} ms, best {min(v):6.1f}, "
                  f"worst {max(v):6.1f} ({len(v)} starts, {a.window})")
            if a.floor:
                ratios = [g / f for g, f in zip(v, floors[(x, k)])]
                print(f"       floor median {statistics.median(floors[(x, k)]):6.1f} ms; game/floor median "
                      f"{statistics.median(ratios):.2f}, best {min(ratios):.2f}, worst {max(ratios):.2f}")
        if len(exes) == 2:
            for k in env:
                r = [b / o for b, o in zip(times[(exes[0], k)], times[(exes[1], k)])]
                print(f"{k:5}: {exes[0]} / {exes[1]} paired median {statistics.median(r):.2f}")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
