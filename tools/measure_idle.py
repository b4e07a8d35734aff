#!/usr/bin/env python3
"""CPU of an untouched 12-card game, timed from outside: one or more builds side by side.

Each build runs the game at --window in a real X window (its own Xvfb, so the x11 video driver
and, with no /dev/dri, the software renderer the game picks itself) or, with --offscreen, on SDL's
offscreen driver. Fresh data and cache folders; after --warmup seconds the process's user and
system time over --seconds seconds is read from /proc, with each thread's share. The builds run
at the same time, so a busy moment of the shared machine falls on all of them alike.

Usage: tools/measure_idle.py [--seconds 30] [--offscreen] NAME=path/to/castle-pairs ...
Needs Xvfb (scripts/setup.sh --measure) unless --offscreen.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from measure_first_frame import start_xvfb  # the same Xvfb start, from this folder

TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(path):
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def threads(pid):
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            out[tid] = (name, cpu_ticks(f"/proc/{pid}/task/{tid}/stat"))
        except OSError:
            pass
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("builds", nargs="+", help="NAME=path/to/castle-pairs")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--warmup", type=float, default=5)
    ap.add_argument("--window", default="1280x800")
    ap.add_argument("--cards", default="12x4")
    ap.add_argument("--offscreen", action="store_true")
    ap.add_argument("--audio", default="dummy")
    a = ap.parse_args()
    w, h = (int(v) for v in a.window.split("x"))
    tmp = tempfile.mkdtemp(prefix="castle-pairs-idle-")
    servers, procs = [], []
    try:
        for i, spec in enumerate(a.builds):
            name, exe = spec.split("=", 1)
            env = dict(os.environ, SDL_AUDIODRIVER=a.audio)
            for k in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "CASTLE_PAIRS_TIMING"):
                env.pop(k, None)
            if a.offscreen:
                env.update(SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software")
            else:
                server, display = start_xvfb(w, h)
                servers.append(server)
                env["DISPLAY"] = display
            d = os.path.join(tmp, str(i))
            cmd = [os.path.abspath(exe), "--window", a.window, "--scene", "GameMemoryCards", "--cards", a.cards,
                   "--data-dir", os.path.join(d, "data"), "--cache-dir", os.path.join(d, "cache")]
            log = open(os.path.join(tmp, f"{i}.log"), "w")
            procs.append((name, subprocess.Popen(cmd, env=env, stdout=log, stderr=log)))
        time.sleep(a.warmup)
        before = {name: (cpu_ticks(f"/proc/{p.pid}/stat"), threads(p.pid)) for name, p in procs}
        t0 = time.monotonic()
        time.sleep(a.seconds)
        wall = time.monotonic() - t0
        after = {name: (cpu_ticks(f"/proc/{p.pid}/stat"), threads(p.pid)) for name, p in procs}
        with open("/proc/loadavg") as f:
            load = f.read().split()[0]
        print(f"{'offscreen driver' if a.offscreen else 'Xvfb window'}, {a.window}, {a.cards} cards, "
              f"{wall:.1f} s, load {load} on {os.cpu_count()} cores")
        for name, p in procs:
            if p.poll() is not None:
                sys.exit(f"{name} ended early ({p.returncode}); see {tmp}")
            used = (after[name][0] - before[name][0]) / TICK
            parts = []
            for tid, (tname, t) in after[name][1].items():
                dt = (t - before[name][1].get(tid, (tname, 0))[1]) / TICK
                if dt > 0:
                    parts.append(f"{tname} {100 * dt / wall:.2f}")
            print(f"{name:10}: {100 * used / wall:5.2f} % of a core   ({', '.join(sorted(parts))})")
    finally:
        for _, p in procs:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        for s in servers:
            s.terminate()
            s.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
