#!/usr/bin/env python3
"""Checks assets/themes.json: every theme names pictures of tools/pictures/pictures.txt, has at
least MIN_PICTURES of them, its button is one of its own pictures, and "everything", the
default, comes first. Then the colour-vision check: each theme's pictures are drawn small
(SIDE x SIDE, by rsvg-convert), seen as a child with protanopia, deuteranopia or tritanopia sees
them (Machado, Oliveira and Fernandes 2009, full severity, on linear RGB), and every two pictures
of a theme must stay at least THRESHOLD apart, and SHAPE_MIN apart in outline alone:

    distance = colour + shape
    colour   = mean CIELAB delta E of the two pictures over the card's cream face, / 100
    shape    = mean |alpha a - alpha b|   (0: the same outline, 1: no overlap at all)

Prints the closest pair of each theme under each simulation. Exits with 1 on any problem.

Usage: check_themes.py PICTURES_DIR [--themes FILE] [--list FILE]
       (PICTURES_DIR holds NAME.svg, as tools/pictures/import.sh writes them)
"""

import argparse
import json
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SIDE = 24
MIN_PICTURES = 24
# Below this two pictures are too alike for a three-year-old to tell apart. Measured: the
# closest pairs of the themes sit near 0.30; an outline drawn twice in two colours that only
# differ in red and green (see tests/pictures) scores under 0.1 for protanopia.
THRESHOLD = 0.20
# And by outline alone: two pictures may not share it, whatever their colours (a car seen from
# the front and a police car seen from the front are 0.034 apart, an ambulance and a delivery
# van side on 0.049).
SHAPE_MIN = 0.06
CARD_FACE = (0xFF, 0xF8, 0xE7)  # the cream of textures/card_front.svg behind every picture

SIMULATIONS = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def read_png_rgba(data):
    """Pixels of an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes): (w, h, bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = w * 4
    out = bytearray()
    prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bytes(out)


def rasterise(svg):
    png = subprocess.run(["rsvg-convert", "-w", str(SIDE), "-h", str(SIDE), str(svg)],
                         check=True, capture_output=True).stdout
    w, h, px = read_png_rgba(png)
    if (w, h) != (SIDE, SIDE):
        raise ValueError(f"{svg}: drawn {w}x{h}, not {SIDE}x{SIDE}")
    return px


def to_linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(r, g, b):
    """CIELAB (D65) of linear RGB."""
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def seen(px, matrix):
    """(alphas, Lab colours) of a picture over the card face, as seen through matrix."""
    alphas, colours = [], []
    face = [to_linear(c) for c in CARD_FACE]
    for i in range(0, len(px), 4):
        a = px[i + 3] / 255
        rgb = [to_linear(px[i + k]) * a + face[k] * (1 - a) for k in range(3)]
        sim = [max(0.0, min(1.0, sum(m * c for m, c in zip(row, rgb)))) for row in matrix]
        alphas.append(a)
        colours.append(lab(*sim))
    return alphas, colours


def distance(a, b):
    """(colour, shape) of two seen pictures."""
    (aa, ac), (ba, bc) = a, b
    n = len(aa)
    colour = sum(((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2) ** 0.5 for p, q in zip(ac, bc)) / n / 100
    shape = sum(abs(p - q) for p, q in zip(aa, ba)) / n
    return colour, shape


def load_list(path):
    names = []
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            names.append(line.split()[0])
    return names


def check_data(themes, listed):
    """Problems of the theme file itself."""
    problems = []
    items = themes.get("themes") if isinstance(themes, dict) else None
    if not isinstance(items, list) or not items:
        return ["the theme file has no list 'themes'"]
    seen_ids = set()
    for t in items:
        tid = t.get("id")
        pics = t.get("pictures", [])
        if not isinstance(tid, str) or not tid:
            problems.append(f"a theme without an id: {t}")
            continue
        if tid in seen_ids:
            problems.append(f"{tid}: listed twice")
        seen_ids.add(tid)
        unknown = [p for p in pics if p not in listed]
        if unknown:
            problems.append(f"{tid}: not in pictures.txt: {', '.join(unknown)}")
        if len(set(pics)) != len(pics):
            problems.append(f"{tid}: a picture is listed twice")
        if len(pics) < MIN_PICTURES:
            problems.append(f"{tid}: {len(pics)} pictures, fewer than {MIN_PICTURES}")
        if t.get("button") not in pics:
            problems.append(f"{tid}: its button {t.get('button')!r} is not one of its pictures")
    if items[0].get("id") != "everything":
        problems.append("the first theme, the default, must be 'everything'")
    return problems


def closest_pairs(themes, pictures_dir, skip=("everything",)):
    """{(theme, simulation): (distance, colour, shape, a, b)} over every pair of each theme."""
    names = sorted({p for t in themes["themes"] if t["id"] not in skip for p in t["pictures"]})
    with ThreadPoolExecutor() as pool:
        rasters = dict(zip(names, pool.map(lambda n: rasterise(Path(pictures_dir) / f"{n}.svg"), names)))
    result = {}
    for sim, matrix in SIMULATIONS.items():
        views = {n: seen(px, matrix) for n, px in rasters.items()}
        for t in themes["themes"]:
            if t["id"] in skip:
                continue
            pics = t["pictures"]
            best = None
            flattest = None
            for i in range(len(pics)):
                for j in range(i + 1, len(pics)):
                    c, s = distance(views[pics[i]], views[pics[j]])
                    if best is None or c + s < best[0]:
                        best = (c + s, c, s, pics[i], pics[j])
                    if flattest is None or s < flattest[2]:
                        flattest = (c + s, c, s, pics[i], pics[j])
            result[(t["id"], sim)] = best
            result[(t["id"], sim, "shape")] = flattest
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pictures_dir")
    ap.add_argument("--themes", default=str(ROOT / "assets" / "themes.json"))
    ap.add_argument("--list", default=str(ROOT / "tools" / "pictures" / "pictures.txt"))
    args = ap.parse_args()
    themes = json.loads(Path(args.themes).read_text(encoding="utf-8"))
    problems = check_data(themes, load_list(args.list))
    if not problems:
        for key, (d, c, s, a, b) in closest_pairs(themes, args.pictures_dir).items():
            tid, sim = key[:2]
            if len(key) == 3:
                if sim == "protanopia":  # the outline is the same under every simulation
                    verdict = "ok" if s >= SHAPE_MIN else "SAME OUTLINE"
                    print(f"{tid:10} {'outline':13} closest: {a} / {b}  shape {s:.3f}  {verdict}")
                    if s < SHAPE_MIN:
                        problems.append(f"{tid}: {a} and {b} differ by {s:.3f} in outline, under {SHAPE_MIN}")
                continue
            verdict = "ok" if d >= THRESHOLD else "TOO CLOSE"
            print(f"{tid:10} {sim:13} closest: {a} / {b}  distance {d:.3f} (colour {c:.3f}, shape {s:.3f})  {verdict}")
            if d < THRESHOLD:
                problems.append(f"{tid}: {a} and {b} are {d:.3f} apart under {sim}, under the threshold {THRESHOLD}")
    for p in problems:
        print("check_themes.py:", p, file=sys.stderr)
    print(f"threshold {THRESHOLD}, outline at least {SHAPE_MIN}; {'FAILED' if problems else 'every theme passes'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
