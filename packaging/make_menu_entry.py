#!/usr/bin/env python3
"""Writes the menu entry and the AppStream metainfo, with the game's name in every language.

Usage: make_menu_entry.py LANG_DIR VERSION OUT_DIR
The names come from STR_GAME_TITLE and the one-line summary from STR_MEMORY_INSTRUCTIONS.
"""
import json
import sys
from pathlib import Path
from xml.sax.saxutils import escape

PROGRAM = "castle-pairs"
# The AppStream id, also the menu entry's file name; it has to be reverse-DNS.
APP_ID = "com.tallowbrook.castlepairs"
# Our language files are named as Android names them; the desktop wants POSIX locale names.
LOCALE = {"IN": "id", "NO": "nb", "SH": "sr@latin", "ZH": "zh_CN", "ZH_TW": "zh_TW", "PT_BR": "pt_BR"}


def locale(code):
    return LOCALE.get(code, code.lower())


def main(lang_dir, version, out_dir):
    langs = {}
    for f in sorted(Path(lang_dir).glob("*.json")):
        langs[f.stem] = json.loads(f.read_text(encoding="utf-8"))
    en = langs["EN"]
    title, summary = en["STR_GAME_TITLE"], en["STR_MEMORY_INSTRUCTIONS"]
    others = [(locale(c), t) for c, t in langs.items() if c != "EN"]

    desktop = ["[Desktop Entry]", "Type=Application", f"Name={title}"]
    desktop += [f"Name[{l}]={t['STR_GAME_TITLE']}" for l, t in others]
    desktop += [f"Comment={summary}"]
    desktop += [f"Comment[{l}]={t['STR_MEMORY_INSTRUCTIONS']}" for l, t in others]
    desktop += [f"Exec={PROGRAM}", f"Icon={PROGRAM}", "Terminal=false", "Categories=Game;KidsGame;",
                "Keywords=memory;pairs;cards;children;"]
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    (out / f"{APP_ID}.desktop").write_text("\n".join(desktop) + "\n", encoding="utf-8")

    names = "\n".join(f'  <name xml:lang="{l}">{escape(t["STR_GAME_TITLE"])}</name>' for l, t in others)
    summaries = "\n".join(f'  <summary xml:lang="{l}">{escape(t["STR_MEMORY_INSTRUCTIONS"])}</summary>'
                          for l, t in others)
    meta = f"""<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>{APP_ID}</id>
  <metadata_license>FSFAP</metadata_license>
  <project_license>LicenseRef-proprietary AND CC-BY-4.0</project_license>
  <name>{escape(title)}</name>
{names}
  <summary>{escape(summary)}</summary>
{summaries}
  <description>
    <p>A memory card game for children of two to six. Turn two cards over; when they show the
      same picture, they stay open. The game speaks {len(langs)} languages and needs no reading.</p>
    <p>Licences: the game's code, art, sounds and music are its developers' own. The card pictures
      are Twemoji graphics by Twitter, Inc and other contributors under CC-BY 4.0. The fonts come
      from their own packages under the SIL Open Font Licence 1.1 and the Apache License 2.0.
      The spoken words are made with the espeak-ng speech synthesiser.</p>
  </description>
  <!-- No <screenshots> yet: AppStream takes them as addresses of published images, and the
       game has no site that publishes them. make screenshots makes the pictures; list them
       here once they are hosted. -->
  <launchable type="desktop-id">{APP_ID}.desktop</launchable>
  <provides><binary>{PROGRAM}</binary></provides>
  <icon type="stock">{PROGRAM}</icon>
  <categories><category>Game</category><category>KidsGame</category></categories>
  <content_rating type="oars-1.1">
    <content_attribute id="money-advertising">none</content_attribute>
    <content_attribute id="money-purchasing">none</content_attribute>
  </content_rating>
  <releases>
    <release version="{version}" date="2026-12-24"/>
  </releases>
</component>
"""
    (out / f"{APP_ID}.metainfo.xml").write_text(meta, encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:4])
