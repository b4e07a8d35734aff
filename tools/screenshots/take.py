#!/usr/bin/env python3
"""Store pictures: plays a build made for screenshots through an input script in every language
at each size, pressing P on the start screen, on the difficulty screen and in a game, and checks
what comes out.

Each run is the real program in SDL's offscreen window, with a fresh data folder (the story
already seen, so that Play leads to the difficulty screen, and the language already chosen). The taps are placed for each size
from the screens' own layout (see SIZES). The pictures are saved by the game's ScreenshotsMaker;
this script only collects them: OUT/WxH/LANG_start.png, LANG_difficulty.png, LANG_game.png.

Checks: each run logs three "Screenshot saved to" lines and no error, each picture has the
screen's size, the three pictures of a run differ (a tap that missed leaves two alike), and at
each size every language's start screen differs from every other's (its language button names
the language, so a language that did not take would repeat another's).

Usage: take.py EXE OUT [--jobs N] [--langs EN,JA] [--sizes 800x480,1920x1080]
"""

import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
STEP = 0.05  # seconds of game time per frame

# Where to tap, in pixels, per size: the middle of the start screen's play button and of the
# difficulty screen's third button (eight cards).
SIZES = {
    "800x480": {"play": (400, 259), "level": (311, 318)},
    "1280x800": {"play": (640, 431), "level": (492, 530)},
    "2048x1536": {"play": (1024, 792), "level": (771, 990)},
    "1920x1080": {"play": (960, 582), "level": (760, 716)},
}

SCREENS = ["start", "difficulty", "game"]


def script(size):
    """Frame numbers at STEP seconds each: P once a screen has settled."""
    play, level = SIZES[size]["play"], SIZES[size]["level"]
    return "\n".join([
        "# start screen",
        "20 key p",
        f"24 tap {play[0]} {play[1]}",
        "# difficulty screen",
        "60 key p",
        f"64 tap {level[0]} {level[1]}",
        "# the game, its faces shown before they turn",
        "80 key p",
    ]) + "\n", 86


def png_size(path):
    d = path.read_bytes()[:24]
    if d[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", d[16:24])


def pixels_digest(path):
    """A digest of the decoded image data, so that two encodings of one picture compare equal."""
    data, pos, idat = path.read_bytes(), 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return hashlib.sha256(zlib.decompress(idat)).hexdigest()


def run_one(exe, out, lang, size):
    w, h = (int(v) for v in size.split("x"))
    with tempfile.TemporaryDirectory(prefix="castle-pairs-shots-") as tmp:
        tmp = Path(tmp)
        data = tmp / "data"
        data.mkdir()
        # A first launch in a language the device's fonts may not cover opens the language
        # screen; here the language is chosen on the command line.
        (data / "prefs.json").write_text('{"has_seen_story": 1, "has_set_language": 1}\n')
        text, frames = script(size)
        (tmp / "input.txt").write_text(text)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy",
                   SDL_FRAMEBUFFER_ACCELERATION="0")
        cmd = [str(exe), "--window", size, "--lang", lang, "--data-dir", str(data), "--seed", "7",
               "--input-script", str(tmp / "input.txt"), "--fixed-step", str(STEP), "--frames", str(frames)]
        p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
        log = p.stdout + p.stderr
        problems = []
        if p.returncode != 0:
            problems.append(f"exit status {p.returncode}")
        problems += [line for line in log.splitlines() if "[ERROR]" in line]
        saved = re.findall(r"Screenshot saved to (\S+)", log)
        if len(saved) != len(SCREENS):
            problems.append(f"{len(saved)} pictures saved, expected {len(SCREENS)}")
        results = {}
        for screen, name in zip(SCREENS, saved):
            src = Path(name)
            if not src.is_file():
                problems.append(f"{name} is logged but missing")
                continue
            if png_size(src) != (w, h):
                problems.append(f"{src.name} is {png_size(src)}, not {w}x{h}")
            dest = out / size / f"{lang}_{screen}.png"
            shutil.move(str(src), dest)
            results[screen] = pixels_digest(dest)
        alike = [a + " and " + b for i, a in enumerate(SCREENS) for b in SCREENS[i + 1:]
                 if a in results and results.get(a) == results.get(b)]
        if alike:
            problems.append("screens that look the same (a tap missed?): " + ", ".join(alike))
        return lang, size, results, problems, log


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe", type=Path)
    ap.add_argument("out", type=Path)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--langs", default="")
    ap.add_argument("--sizes", default=",".join(SIZES))
    a = ap.parse_args()
    langs = a.langs.split(",") if a.langs else sorted(p.stem for p in (ROOT / "assets/lang").glob("*.json"))
    sizes = a.sizes.split(",")
    for s in sizes:
        if s not in SIZES:
            sys.exit(f"no taps are placed for {s}; sizes: {', '.join(SIZES)}")
    shutil.rmtree(a.out, ignore_errors=True)
    for s in sizes:
        (a.out / s).mkdir(parents=True)

    start = time.monotonic()
    failed = 0
    digests = {}  # (size, screen) -> {digest: [langs]}
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        runs = [pool.submit(run_one, a.exe, a.out, lang, size) for size in sizes for lang in langs]
        for r in runs:
            lang, size, results, problems, log = r.result()
            for screen, d in results.items():
                digests.setdefault((size, screen), {}).setdefault(d, []).append(lang)
            if problems:
                failed += 1
                print(f"FAIL {lang} {size}: " + "; ".join(problems))
                print("\n".join("  | " + line for line in log.splitlines()[-15:]))
    # Only the start screen is sure to differ: its language button names the language.
    for (size, screen), by in sorted(digests.items()):
        if screen != "start":
            continue
        for langs_alike in by.values():
            if len(langs_alike) > 1:
                failed += 1
                print(f"FAIL {size} {screen}: the same picture for {', '.join(sorted(langs_alike))}")
    n = sum(len(list((a.out / s).glob("*.png"))) for s in sizes)
    print(f"{n} pictures for {len(langs)} languages at {len(sizes)} sizes in {a.out} "
          f"({time.monotonic() - start:.0f} s, {a.jobs} at a time)")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
