#!/usr/bin/env python3
"""The voice check's word test: a voice that cannot read a text (and switches to another
language for it) is caught, and a spelling for the voice replaces the shown text."""

import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "voices"))
import check_voices  # noqa: E402
import voicelib  # noqa: E402


class LanguageSwitches(unittest.TestCase):
    def test_switches_are_found_and_named(self):
        cases = [
            # voice, text, languages switched to (empty: read as its own language)
            ("cmn", "小猫", ["cmn", "en"]),                    # reads its pinyin's tone digits in English
            ("cmn-latn-pinyin", "小猫", []),
            ("cmn-latn-pinyin", "翻開兩張卡片。", []),          # traditional characters too
            ("ja", "カードを二まいめくってね。", ["en", "ja"]),  # a kanji among kana
            ("ja", "カードを にまい めくってね。", []),
            ("vi", "Hoa tulip", ["en", "vi"]),
            ("en-us", "Find two cards that are the same!", []),
        ]
        for voice, text, langs in cases:
            with self.subTest(voice=voice, text=text):
                found = check_voices.language_switches(voice, {"K": text})
                self.assertEqual(found.get("K", []), langs)

    def test_only_the_texts_with_a_switch_are_named(self):
        found = check_voices.language_switches("ja", {"A": "いぬ", "B": "カードを二まい", "C": "ねこ"})
        self.assertEqual(list(found), ["B"])


class Texts(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = Path(self.tmp.name)
        self.lang, self.spell = root / "lang", root / "spell"
        self.lang.mkdir()
        self.spell.mkdir()

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, folder, code, data):
        (folder / f"{code}.json").write_text(json.dumps(data, ensure_ascii=False), encoding="utf-8")

    def test_a_spelling_replaces_only_its_key_and_adds_none(self):
        self.write(self.lang, "EN", {"STR_STORY_1": "Hello", "STR_PLAY": "Play"})
        self.write(self.lang, "JA", {"STR_STORY_1": "二まい", "STR_PICTURE_DOG": "いぬ", "STR_PLAY": "あそぶ"})
        self.write(self.spell, "JA", {"STR_STORY_1": "にまい", "STR_PICTURE_CAT": "ねこ"})
        texts = voicelib.load_texts([self.lang], [self.spell])
        self.assertEqual(texts["JA"], {"STR_STORY_1": "にまい", "STR_PICTURE_DOG": "いぬ"})
        self.assertEqual(texts["EN"], {"STR_STORY_1": "Hello"})

    def test_a_wrong_voice_fails_the_check_and_names_the_text(self):
        self.write(self.lang, "JA", {"STR_STORY_4": "カードを二まいめくってね。"})
        problems = check_voices.check_words(voicelib.load_texts([self.lang]))
        self.assertEqual(len(problems), 1)
        self.assertIn("JA/STR_STORY_4", problems[0])
        self.write(self.spell, "JA", {"STR_STORY_4": "カードを にまい めくってね。"})
        self.assertEqual(check_voices.check_words(voicelib.load_texts([self.lang], [self.spell])), [])

    def test_every_language_file_is_a_voice_language(self):
        self.write(self.lang, "EN", {})
        self.write(self.lang, "XX", {})
        codes = voicelib.language_codes([self.lang])
        self.assertEqual([c for c in codes if c not in voicelib.VOICE_LANGUAGES], ["XX"])


if __name__ == "__main__":
    unittest.main()
