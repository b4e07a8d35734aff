// The Unicode rules that laying out a line of text needs: which characters attach to the one
// before, which script a letter belongs to (to choose its font), and where a line may break.
#include "platform/backends/sdl/TextRules.h"

#include <algorithm>

namespace platform::sdl {

namespace {
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
}  // namespace

bool IsCombiningMark(char32_t c) {
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF) ||
           In(c, 0x20D0, 0x20FF) || In(c, 0xFE20, 0xFE2F) ||
           // Thai: above/below vowels, tone marks; SARA AM attaches to the consonant before it.
           c == 0x0E31 || In(c, 0x0E33, 0x0E3A) || In(c, 0x0E47, 0x0E4E) ||
           // Devanagari signs and vowel signs.
           In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x093C) || In(c, 0x093E, 0x094F) || In(c, 0x0951, 0x0957) ||
           In(c, 0x0962, 0x0963) ||
           // Kana voicing marks.
           In(c, 0x3099, 0x309A);
}

bool IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || In(c, 0x200B, 0x200F) || In(c, 0x202A, 0x202E) || In(c, 0x2060, 0x2064) ||
           In(c, 0xFE00, 0xFE0F) || c == 0xFEFF || In(c, 0xE0100, 0xE01EF);
}

bool BreaksAnywhere(char32_t c) {
    return In(c, 0x0E00, 0x0EFF) ||                       // Thai, Lao
           In(c, 0x1780, 0x17FF) ||                       // Khmer
           In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF) ||  // Hangul
           In(c, 0x2E80, 0x2FFF) || In(c, 0x3000, 0x30FF) || In(c, 0x31F0, 0x31FF) ||  // CJK marks, kana
           In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||  // ideographs
           In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF);
}

Script ScriptOf(char32_t c) {
    if (IsCombiningMark(c) || IsDefaultIgnorable(c)) return Script::Inherited;
    if (In(c, U'A', U'Z') || In(c, U'a', U'z') || c == 0xAA || c == 0xBA || (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) ||
        In(c, 0x250, 0x2AF) || In(c, 0x1E00, 0x1EFF) || In(c, 0x2C60, 0x2C7F) || In(c, 0xA720, 0xA7FF))
        return Script::Latin;
    if (In(c, 0x370, 0x3FF) || In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x400, 0x52F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (In(c, 0xE00, 0xE7F)) return Script::Thai;
    if (In(c, 0x900, 0x97F) || In(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (BreaksAnywhere(c) && !In(c, 0xE00, 0xEFF) && !In(c, 0x1780, 0x17FF) && c != 0x3000 && !In(c, 0xFF01, 0xFF20))
        return Script::Cjk;
    if (c < 0x2000 && c >= 0x80 && !In(c, 0xA0, 0xBF)) return Script::Other;
    return Script::Common;
}

std::vector<std::u32string> SplitScriptRuns(std::u32string_view line) {
    std::vector<std::u32string> runs;
    Script current = Script::Common;
    for (char32_t c : line) {
        Script s = ScriptOf(c);
        if (s == Script::Common || s == Script::Inherited || s == current || current == Script::Common) {
            // Leading common characters wait for the first letter and take its script.
            if (runs.empty()) runs.emplace_back();
            if (current == Script::Common && s != Script::Common && s != Script::Inherited) current = s;
            runs.back().push_back(c);
            continue;
        }
        current = s;
        runs.emplace_back(1, c);
    }
    return runs;
}

namespace {
// Characters that must not start a line in Japanese and Chinese: closing punctuation,
// the long-vowel mark and small kana.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kSet =
        U"、。，．！？：；）」』】〉》〕ー〜・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]}!?,.:;%";
    return kSet.find(c) != std::u32string_view::npos;
}
// Thai vowels written before the consonant they follow in speech: never left at a line end.
bool NoBreakAfter(char32_t c) { return In(c, 0x0E40, 0x0E44) || c == U'(' || c == U'「' || c == U'『' || c == U'（'; }
}  // namespace

std::vector<std::u32string> SplitClusters(std::u32string_view word) {
    std::vector<std::u32string> out;
    for (size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        // Letters of space-separated scripts inside such a word (a name, a number) stay together.
        bool join = !out.empty() && (IsCombiningMark(c) || IsDefaultIgnorable(c) || NoBreakBefore(c) ||
                                     NoBreakAfter(word[i - 1]) || (!BreaksAnywhere(c) && !BreaksAnywhere(word[i - 1])));
        if (join) out.back().push_back(c);
        else out.emplace_back(1, c);
    }
    return out;
}

std::vector<std::u32string> WrapParagraph(std::u32string_view paragraph, float maxWidth,
                                          const std::function<float(const std::u32string&)>& width) {
    // A hair of slack so that a line measured at exactly the width isn't pushed down.
    const float limit = maxWidth + 0.01f;
    std::vector<std::u32string> words;
    for (size_t i = 0; i < paragraph.size();) {
        size_t j = paragraph.find(U' ', i);
        if (j == std::u32string_view::npos) j = paragraph.size();
        if (j > i) words.emplace_back(paragraph.substr(i, j - i));
        i = j + 1;
    }
    std::vector<std::u32string> lines;
    std::u32string line;
    for (auto& word : words) {
        std::u32string cand = line.empty() ? word : line + U' ' + word;
        if (width(cand) <= limit) {
            line = std::move(cand);
            continue;
        }
        if (!line.empty() && width(word) <= limit) {
            lines.push_back(std::move(line));
            line = word;
            continue;
        }
        if (std::any_of(word.begin(), word.end(), BreaksAnywhere)) {
            // Fill the current line piece by piece, as such scripts are set.
            bool space = !line.empty();
            for (auto& piece : SplitClusters(word)) {
                std::u32string next = line + (space ? U" " : U"") + piece;
                if (line.empty() || width(next) <= limit) {
                    line = std::move(next);
                } else {
                    lines.push_back(std::move(line));
                    line = piece;
                }
                space = false;
            }
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line = word;  // longer than a line and no place to break it: it overflows
    }
    lines.push_back(std::move(line));
    return lines;
}

}  // namespace platform::sdl
