#pragma once
// The order in which the pieces of a line are drawn when it mixes directions: the Unicode
// bidirectional algorithm (FriBidi) cuts a line into runs of one embedding level and puts
// them in visual order. Each run is then shaped on its own, right to left where its level is
// odd, so Arabic joins and a number inside an Arabic line keeps its digits in order.
#include <string_view>
#include <vector>

namespace platform::sdl {

// Whether the text holds a right-to-left letter or a mark that opens such a run. Text
// without one (most of it) skips the bidirectional pass entirely.
bool HasRightToLeft(std::u32string_view text);

// 1 when the first strong letter is written right to left, else 0 (also for text of digits
// and punctuation alone).
int ParagraphLevel(std::u32string_view text);

struct BidiRun {
    size_t start = 0, length = 0;  // in the line, logical order
    int level = 0;                 // odd: right to left
    bool RightToLeft() const { return (level & 1) != 0; }
};

// The line's runs of one level, from the leftmost to the rightmost as drawn. The line is
// one line of a paragraph whose level is paragraphLevel; spaces at its end take that level.
std::vector<BidiRun> VisualRuns(std::u32string_view line, int paragraphLevel);

}  // namespace platform::sdl
