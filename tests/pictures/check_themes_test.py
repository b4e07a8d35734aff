#!/usr/bin/env python3
"""The theme check: faults in a made-up theme file are each reported, and the colour-vision
distance tells apart what a colour-blind child can and cannot."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "pictures"))
import check_themes  # noqa: E402

CIRCLE = '<svg xmlns="http://www.w3.org/2000/svg" width="36" height="36" viewBox="0 0 36 36"><circle cx="18" cy="18" r="16" fill="{}"/></svg>'
SQUARE = '<svg xmlns="http://www.w3.org/2000/svg" width="36" height="36" viewBox="0 0 36 36"><rect x="2" y="2" width="32" height="32" fill="{}"/></svg>'


def pictures(files):
    d = Path(tempfile.mkdtemp(prefix="themes-check-"))
    for name, svg in files.items():
        (d / f"{name}.svg").write_text(svg, encoding="utf-8")
    return d


def theme(tid, pics, button=None):
    return {"id": tid, "button": button or pics[0], "pictures": pics}


class ThemeData(unittest.TestCase):
    LISTED = [f"p{i}" for i in range(30)]

    def test_each_fault_is_reported(self):
        ok = self.LISTED[:24]
        cases = [
            ("no themes", {}, "no list"),
            ("default not first", {"themes": [theme("a", ok), theme("everything", self.LISTED)]}, "first theme"),
            ("too few", {"themes": [theme("everything", self.LISTED), theme("a", ok[:23])]}, "fewer than 24"),
            ("unknown picture", {"themes": [theme("everything", self.LISTED), theme("a", ok[1:] + ["nope"])]}, "nope"),
            ("button elsewhere", {"themes": [theme("everything", self.LISTED), theme("a", ok, "p29")]}, "button"),
            ("twice", {"themes": [theme("everything", self.LISTED), theme("a", ok), theme("a", ok)]}, "listed twice"),
        ]
        for label, data, expected in cases:
            with self.subTest(label):
                problems = check_themes.check_data(data, self.LISTED)
                self.assertTrue(any(expected in p for p in problems), problems)
        good = {"themes": [theme("everything", self.LISTED), theme("a", ok)]}
        self.assertEqual(check_themes.check_data(good, self.LISTED), [])


class ColourVision(unittest.TestCase):
    def closest(self, files, matrix):
        d = pictures(files)
        views = {n: check_themes.seen(check_themes.rasterise(d / f"{n}.svg"), matrix) for n in files}
        c, s = check_themes.distance(views["a"], views["b"])
        return c + s

    def test_red_and_green_of_one_outline_merge_for_red_green_blindness_only(self):
        # A red and a green that protanopes and deuteranopes see as about the same olive.
        files = {"a": CIRCLE.format("#ff5a3c"), "b": CIRCLE.format("#808a30")}
        identity = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
        self.assertGreater(self.closest(files, identity), check_themes.THRESHOLD)
        for sim in ("protanopia", "deuteranopia"):
            with self.subTest(sim):
                self.assertLess(self.closest(files, check_themes.SIMULATIONS[sim]), check_themes.THRESHOLD)

    def test_the_same_colour_in_two_outlines_is_told_apart_by_shape(self):
        files = {"a": CIRCLE.format("#3c64d2"), "b": SQUARE.format("#3c64d2")}
        self.assertEqual(self.closest({"a": files["a"], "b": files["a"]}, check_themes.SIMULATIONS["tritanopia"]), 0)
        _, shape = check_themes.distance(*[check_themes.seen(check_themes.rasterise(pictures(files) / f"{n}.svg"),
                                                              check_themes.SIMULATIONS["tritanopia"]) for n in "ab"])
        self.assertGreater(shape, 0.1)

    def test_a_closest_pair_under_the_threshold_fails_the_theme(self):
        files = {"a": CIRCLE.format("#ff5a3c"), "b": CIRCLE.format("#808a30"), "c": SQUARE.format("#3c64d2")}
        d = pictures(files)
        data = {"themes": [theme("everything", list(files)), theme("t", list(files))]}
        result = check_themes.closest_pairs(data, d)
        dist, _, _, a, b = result[("t", "deuteranopia")]
        self.assertEqual({a, b}, {"a", "b"})
        self.assertLess(dist, check_themes.THRESHOLD)


if __name__ == "__main__":
    unittest.main()
