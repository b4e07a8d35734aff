#!/usr/bin/env python3
"""Cuts an SVG picture into a grid of tiles, row by row from the top-left.

Each tile is the same drawing seen through a window of its own (a viewBox over one cell), so
the tiles stay vector art and are rasterised at the size they are shown.

usage: cut_tiles.py PICTURE.svg OUT_DIR COLUMNS ROWS
writes OUT_DIR/NAME_0.svg ... NAME_{COLUMNS*ROWS-1}.svg
"""
import os
import re
import sys


def main():
    src, out_dir, cols, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    text = open(src, encoding="utf-8").read()
    m = re.search(r"<svg\b[^>]*>", text)
    if not m:
        sys.exit(f"{src}: no <svg> element")
    head = m.group(0)
    vb = re.search(r'viewBox="([^"]+)"', head)
    if not vb:
        sys.exit(f"{src}: the picture needs a viewBox")
    x0, y0, w, h = (float(v) for v in vb.group(1).replace(",", " ").split())
    tw, th = w / cols, h / rows
    name = os.path.splitext(os.path.basename(src))[0]
    os.makedirs(out_dir, exist_ok=True)
    for r in range(rows):
        for c in range(cols):
            tile = head
            tile = re.sub(r'\swidth="[^"]*"', f' width="{tw:g}"', tile)
            tile = re.sub(r'\sheight="[^"]*"', f' height="{th:g}"', tile)
            tile = re.sub(r'\sviewBox="[^"]*"', f' viewBox="{x0 + c * tw:g} {y0 + r * th:g} {tw:g} {th:g}"', tile)
            tile = re.sub(r'\spreserveAspectRatio="[^"]*"', "", tile)
            tile = tile[:-1] + ' preserveAspectRatio="none">'
            path = os.path.join(out_dir, f"{name}_{r * cols + c}.svg")
            body = text[: m.start()] + tile + text[m.end():]
            tmp = path + ".tmp"
            with open(tmp, "w", encoding="utf-8") as f:
                f.write(body)
            os.replace(tmp, path)


if __name__ == "__main__":
    main()
