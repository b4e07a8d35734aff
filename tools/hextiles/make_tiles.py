#!/usr/bin/env python3
"""Writes the hex garden's tiles: SVG art and one object template per tile model.

Tiles are flat-topped hexagons (a column of them stands on its flat sides). A water or path
tile draws a band from its centre to the middle of each edge it connects through, so bands of
neighbouring tiles meet edge to edge. The art is drawn with the connections the model's name
gives, pointing the way of its bits unturned: bit 0 the top edge, then clockwise.

Run from the repository root: python3 tools/hextiles/make_tiles.py
"""
import json
import math
import os

MODELS = {
    "model_0": 0, "model_1": 0b000001, "model_2_60": 0b000011, "model_2_120": 0b000101,
    "model_2_180": 0b001001, "model_3_60_60": 0b000111, "model_3_60_120": 0b001011,
    "model_3_60_180": 0b010011, "model_3_120_120": 0b010101, "model_4_60_60_60": 0b001111,
    "model_4_60_60_120": 0b010111, "model_4_60_120_60": 0b011011, "model_5": 0b011111,
    "model_6": 0b111111,
}

R = 100.0  # circumradius in SVG units; the picture is 2R square with the tile in the middle
APOTHEM = R * math.sqrt(3) / 2
TILE_WORLD_WIDTH = 1.0  # world units from corner to corner

KINDS = {
    # name: (band colour, band edge colour, centre feature for a lone tile)
    "water": ("#4aa3df", "#2f7fb8", "pond"),
    "path": ("#e8c98a", "#c9a465", "stones"),
}
GRASS, GRASS_EDGE = "#7ccf5a", "#6bbb4b"


def hexagon(radius):
    pts = []
    for k in range(6):
        a = math.radians(60 * k)
        pts.append(f"{radius * math.cos(a):.3f},{radius * math.sin(a):.3f}")
    return " ".join(pts)


def edge_mid(direction):
    # Direction 0 is straight up (SVG y grows downwards); each next one 60 degrees clockwise.
    a = math.radians(-90 + 60 * direction)
    return APOTHEM * math.cos(a), APOTHEM * math.sin(a)


def grass_hex():
    # A hair larger than the tile and stroked in its own colour, so that no seam shows between
    # neighbours when they are rasterised separately.
    return (f'<polygon points="{hexagon(R)}" fill="{GRASS}" stroke="{GRASS}" stroke-width="2.5"/>'
            f'<circle cx="-38" cy="-30" r="5" fill="{GRASS_EDGE}"/><circle cx="42" cy="22" r="4" fill="{GRASS_EDGE}"/>'
            f'<circle cx="10" cy="52" r="3.5" fill="{GRASS_EDGE}"/>')


def tile_svg(kind, bits):
    colour, edge, lone = KINDS[kind]
    width = 44.0
    parts = [grass_hex()]
    # Band edges first (a little wider), then the band, so that every band has a bank.
    for layer, (c, w) in enumerate([(edge, width + 8), (colour, width)]):
        for d in range(6):
            if bits & (1 << d):
                x, y = edge_mid(d)
                # Past the edge by the grass stroke, so the two halves overlap instead of touching.
                x, y = x * 1.02, y * 1.02
                parts.append(f'<line x1="0" y1="0" x2="{x:.3f}" y2="{y:.3f}" stroke="{c}" stroke-width="{w}"/>')
        parts.append(f'<circle cx="0" cy="0" r="{w / 2:.1f}" fill="{c}"/>')
    if bits == 0:
        if lone == "pond":
            parts.append(f'<ellipse cx="0" cy="0" rx="42" ry="32" fill="{edge}"/><ellipse cx="0" cy="0" rx="36" ry="26" fill="{colour}"/>'
                         '<ellipse cx="-10" cy="-8" rx="10" ry="4" fill="#bfe4ff"/>')
        else:
            for cx, cy, r in [(-22, -14, 14), (18, -6, 16), (-4, 22, 13)]:
                parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{edge}"/><circle cx="{cx}" cy="{cy}" r="{r - 4}" fill="{colour}"/>')
    if kind == "water" and bits:
        parts.append('<path d="M -8 -4 q 6 -6 12 0 q 6 6 12 0" stroke="#bfe4ff" stroke-width="3" fill="none"/>')
    body = "".join(parts)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="{-R} {-R} {2 * R} {2 * R}">'
            f"{body}</svg>\n")


def template(name, texture):
    size = TILE_WORLD_WIDTH
    return {
        "comment": "A tile of the hex garden, drawn with its connections unturned.",
        "objects": [{
            "name": name,
            "components": [{"type": "Sprite", "fields": {"texture": {"asset": texture}, "size": [size, size]}}],
        }],
    }


def main():
    tex_dir = os.path.join("assets", "textures", "hex")
    res_dir = os.path.join("assets", "resources")
    os.makedirs(tex_dir, exist_ok=True)
    with open(os.path.join(tex_dir, "grass.svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="{-R} {-R} {2 * R} {2 * R}">'
                f"{grass_hex()}</svg>\n")
    with open(os.path.join(res_dir, "HexGrass.json"), "w") as f:
        json.dump(template("HexGrass", "textures/hex/grass.svg"), f, indent=1)
        f.write("\n")
    for kind in KINDS:
        for model, bits in MODELS.items():
            texture = f"textures/hex/{kind}_{model[len('model_'):]}.svg"
            with open(os.path.join("assets", texture), "w") as f:
                f.write(tile_svg(kind, bits))
            name = f"Hex{kind.capitalize()}_{model[len('model_'):]}"
            with open(os.path.join(res_dir, name + ".json"), "w") as f:
                json.dump(template(name, texture), f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
