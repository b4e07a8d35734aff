#pragma once
// The Unicode rules that laying out a line of text needs: which characters attach to the one
// before, which script a letter belongs to (to choose its font), and where a line may break.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

// Marks drawn on top of or beside the letter before them (accents, Thai vowels and tones,
// Devanagari vowel signs). They stay in the same font run and on the same line as that letter.
bool IsCombiningMark(char32_t c);
// Invisible format characters (joiners, variation selectors): never reported as missing.
bool IsDefaultIgnorable(char32_t c);
// Scripts written without spaces between words (CJK, kana, Thai...): a line may break
// between any two of their characters.
bool BreaksAnywhere(char32_t c);

// Writing systems, as far as choosing a font goes. Common characters (spaces, digits,
// punctuation) and marks go with the letters around them.
enum class Script { Common, Inherited, Latin, Greek, Cyrillic, Thai, Devanagari, Cjk, Other };
Script ScriptOf(char32_t c);

// Cuts a line into runs of one script each, so that a word is drawn in one font: a font that
// has a few letters of another script (Andika has some Greek for phonetics) must not make a
// word of that script patchy.
std::vector<std::u32string> SplitScriptRuns(std::u32string_view line);

// Splits a word into pieces that must not be separated at a line end.
std::vector<std::u32string> SplitClusters(std::u32string_view word);

// Greedy word wrap of one paragraph (no '\n' inside) into lines no wider than maxWidth,
// as measured by width(). Breaks at spaces; a word written in a script without spaces may
// break between characters when it doesn't fit; any other word longer than a line is kept
// whole. An empty paragraph gives one empty line.
std::vector<std::u32string> WrapParagraph(std::u32string_view paragraph, float maxWidth,
                                          const std::function<float(const std::u32string&)>& width);

}  // namespace platform::sdl
