// The drawing order of a line that mixes writing directions.
#include "platform/backends/sdl/SdlBidi.h"

#include <fribidi.h>

#include <algorithm>

namespace platform::sdl {
namespace {
// Turns one line of text into runs of a single embedding level, listed from left to right as
// drawn. FriBidi supplies character types, the paragraph direction and the levels; the run
// grouping and reordering are done here. The functions share no state: a level from ParagraphLevel
// can be passed to VisualRuns for each line of that paragraph.
const FriBidiChar* Chars(std::u32string_view t) {
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    return reinterpret_cast<const FriBidiChar*>(t.data());
}
}  // namespace

bool HasRightToLeft(std::u32string_view text) {
    for (char32_t c : text) {
        // Whole blocks are tested, so Arabic digits and marks inside them count as well as
        // letters.
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
            c == 0x202E || c == 0x2067)
            return true;
    }
    return false;
}

int ParagraphLevel(std::u32string_view text) {
    if (text.empty()) return 0;
    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(Chars(text), FriBidiStrIndex(text.size()), types.data());
    return fribidi_get_par_direction(types.data(), FriBidiStrIndex(text.size())) == FRIBIDI_PAR_RTL ? 1 : 0;
}

std::vector<BidiRun> VisualRuns(std::u32string_view line, int paragraphLevel) {
    const auto n = FriBidiStrIndex(line.size());
    if (n == 0) return {};
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    fribidi_get_bidi_types(Chars(line), n, types.data());
    fribidi_get_bracket_types(Chars(line), n, types.data(), brackets.data());
    FriBidiParType dir = paragraphLevel & 1 ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // Zero means FriBidi failed; the line then stays one run at the paragraph's level, so no text
    // is lost.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()))
        return {BidiRun{0, line.size(), paragraphLevel}};
    // Whitespace at the line's end goes with the paragraph, not with the word before it.
    for (auto i = n; i > 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[size_t(i - 1)]); --i)
        levels[size_t(i - 1)] = FriBidiLevel(paragraphLevel);

    std::vector<BidiRun> runs;
    for (size_t i = 0; i < line.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i]) runs.push_back(BidiRun{i, 0, levels[i]});
        ++runs.back().length;
    }
    // From the highest level down to the lowest odd one, every stretch of runs at that level
    // or above turns around.
    int highest = 0, lowestOdd = 1000;
    for (auto& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    // Levels 0, 1, 2, 0 (a number after an Arabic word): level 2 turns one run, which changes
    // nothing, then level 1 swaps the middle two, giving 0, 2, 1, 0.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            // Only the order of runs changes; each start and length still refers to the logical
            // line.
            std::reverse(runs.begin() + long(i), runs.begin() + long(j));
            i = j;
        }
    }
    return runs;
}

}  // namespace platform::sdl
