#!/usr/bin/env python3
"""The language check: the game's own files pass, and each kind of fault in a small made-up
folder is reported, a character that none of the given fonts has among them."""

import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import check_lang  # noqa: E402

NOTO = Path("/usr/share/fonts/truetype/noto")
ANDIKA = Path("/usr/share/fonts/truetype/andika/Andika-Regular.ttf")


def folder(files):
    d = Path(tempfile.mkdtemp(prefix="lang-check-"))
    for name, data in files.items():
        (d / name).write_text(data if isinstance(data, str) else json.dumps(data, ensure_ascii=False), encoding="utf-8")
    return d


class LanguageCheck(unittest.TestCase):
    def test_the_games_files_pass(self):
        count, problems = check_lang.check_directory(check_lang.ROOT / "assets" / "lang")
        self.assertEqual(problems, [])
        self.assertEqual(count, 45)

    def test_the_font_list_is_the_games_chain(self):
        names = [p.name for p in check_lang.font_files()]
        for name in ["Andika-Regular.ttf", "NotoNaskhArabic-Regular.ttf", "NotoSansHebrew-Bold.ttf",
                     "DroidSansFallbackFull.ttf", "wqy-microhei.ttc"]:
            self.assertIn(name, names)
        self.assertLess(names.index("Andika-Regular.ttf"), names.index("NotoNaskhArabic-Regular.ttf"))

    def test_faults_are_reported(self):
        en = {"STR_PLAY": "Play", "STR_TITLE": "Pairs"}
        cases = [
            # what, files, fonts, expected problems (substrings, one each)
            ("fine", {"EN.json": en, "HE.json": {"STR_PLAY": "לשחק", "STR_TITLE": "זוגות"}},
             [ANDIKA, NOTO / "NotoSansHebrew-Regular.ttf"], []),
            ("Hebrew without a Hebrew font", {"EN.json": en, "HE.json": {"STR_PLAY": "לשחק", "STR_TITLE": "Pairs"}},
             [ANDIKA], ["HE.json: STR_PLAY: U+05DC"]),
            ("a character no font has", {"EN.json": {"STR_PLAY": "Play \U00013000", "STR_TITLE": "Pairs"}},
             [ANDIKA], ["EN.json: STR_PLAY: U+13000"]),
            # The joiners draw nothing: no font needs them.
            ("a joiner", {"EN.json": en, "FA.json": {"STR_PLAY": "Pa\u200cirs", "STR_TITLE": "Pairs"}}, [ANDIKA], []),
            ("a missing key and an empty text", {"EN.json": en, "AR.json": {"STR_PLAY": " "}}, [ANDIKA],
             ["AR.json: STR_PLAY: value is empty", "AR.json: missing key STR_TITLE"]),
            ("a font that is not there", {"EN.json": en}, [Path("/nonexistent/Font.ttf"), ANDIKA],
             ["/nonexistent/Font.ttf: a font the game names is not installed"]),
        ]
        for what, files, fonts, expected in cases:
            with self.subTest(what):
                _, problems = check_lang.check_directory(folder(files), fonts=fonts)
                self.assertEqual(len(problems), len(expected), problems)
                for want in expected:
                    self.assertTrue(any(want in p for p in problems), (want, problems))


if __name__ == "__main__":
    unittest.main()
