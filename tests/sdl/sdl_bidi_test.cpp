// Right-to-left and mixed lines: the order of their pieces, Arabic joining, numbers inside
// an Arabic or Hebrew line, and lines broken before they are turned around.
#include <hb-ft.h>
#include <hb.h>

#include "SdlTestSupport.h"
#include "platform/backends/sdl/SdlBidi.h"
#include "platform/backends/sdl/Utf8.h"
#include "platform/backends/sdl/SdlText.h"

using namespace platform::sdl;

namespace {

struct Piece {
    std::string text;
    bool rtl;
    bool operator==(const Piece& o) const { return text == o.text && rtl == o.rtl; }
};
std::ostream& operator<<(std::ostream& os, const Piece& p) { return os << (p.rtl ? "<" : ">") << p.text; }

std::vector<Piece> Pieces(const std::u32string& line, int level) {
    std::vector<Piece> out;
    for (const BidiRun& r : VisualRuns(line, level))
        out.push_back({EncodeUtf8(line.substr(r.start, r.length)), r.RightToLeft()});
    return out;
}

TEST(Bidi, RunsComeLeftToRightAsDrawn) {
    struct Case {
        const char* what;
        std::u32string line;
        int level;
        std::vector<Piece> expected;
    };
    const Case cases[] = {
        {"plain Latin", U"Castle Pairs", 0, {{"Castle Pairs", false}}},
        {"Arabic alone", U"أزواج القلعة", 1, {{"أزواج القلعة", true}}},
        // The number stays one left-to-right piece; the word before it is on its right.
        {"a number in Arabic", U"عندي 25 قطة", 1, {{" قطة", true}, {"25", false}, {"عندي ", true}}},
        {"a number in Hebrew", U"יש לי 3 חתולים", 1, {{" חתולים", true}, {"3", false}, {"יש לי ", true}}},
        // A Latin name keeps its words in order; the closing mark goes to the line's far left.
        {"Latin in Hebrew", U"אוהבים את Castle Pairs?", 1,
         {{"?", true}, {"Castle Pairs", false}, {"אוהבים את ", true}}},
        {"Arabic in English", U"Hello سلام world", 0, {{"Hello ", false}, {"سلام", true}, {" world", false}}},
        // Two Arabic words inside an English line are one piece, read from the right.
        {"Arabic words in English", U"say مرحبا بك now", 0,
         {{"say ", false}, {"مرحبا بك", true}, {" now", false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(c.line, c.level), c.expected) << c.what;
    }
}

TEST(Bidi, TheParagraphTakesTheDirectionOfItsFirstLetter) {
    const std::pair<std::u32string, int> cases[] = {
        {U"שלום", 1}, {U"Hello שלום", 0}, {U"25 قطة", 1}, {U"«Пары ў замку»", 0}, {U"123!", 0}, {U"", 0},
    };
    for (const auto& [text, level] : cases) EXPECT_EQ(ParagraphLevel(text), level) << EncodeUtf8(text);
    EXPECT_TRUE(HasRightToLeft(U"Hi שלום"));
    EXPECT_TRUE(HasRightToLeft(U"\u200F"));
    EXPECT_FALSE(HasRightToLeft(U"Ελληνικά Русский 日本語 हिन्दी"));
}

// The game's text layer on the real fonts, without a window.
class BidiText : public ::testing::Test {
protected:
    static TextEngine& Text() {
        static bool ttf = TTF_Init() == 0;
        static TextEngine engine(nullptr);
        EXPECT_TRUE(ttf);
        return engine;
    }
    static std::vector<Piece> Runs(const TextLine& line) {
        std::vector<Piece> out;
        for (auto& r : line.runs) out.push_back({r.utf8, r.rtl});
        return out;
    }
};

// HarfBuzz's own shaping of a word in a font file at a pixel size, as SDL_ttf opens it.
struct Shaped {
    std::vector<unsigned> glyphs;  // glyph ids, as drawn from left to right
    int width = 0;                 // pixels
};
Shaped ShapeWithHarfBuzz(const std::string& fontPath, int size, const std::string& utf8) {
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    Shaped out;
    if (FT_Init_FreeType(&ft) != 0) return out;
    if (FT_New_Face(ft, fontPath.c_str(), 0, &face) == 0) {
        FT_Set_Char_Size(face, 0, size * 64, 0, 0);
        hb_font_t* font = hb_ft_font_create_referenced(face);
        hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, utf8.c_str(), int(utf8.size()), 0, -1);
        hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
        hb_buffer_guess_segment_properties(buf);
        hb_shape(font, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_position_t advance = 0;
        for (unsigned i = 0; i < n; ++i) {
            advance += pos[i].x_advance;
            if (pos[i].x_advance > 0) out.glyphs.push_back(info[i].codepoint);  // the joiners take no room
        }
        out.width = int((advance + 32) / 64);
        hb_buffer_destroy(buf);
        hb_font_destroy(font);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(ft);
    return out;
}

TEST_F(BidiText, ArabicLettersAreJoinedAsHarfBuzzShapesThem) {
    const auto chain = DefaultFontChain(false);
    // Sin, lam, alef, mim: each takes the form that joins it to its neighbours.
    const std::string word = "سلام";
    const TextLayout& l = Text().Layout(word, 40, false, 0);
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_EQ(l.lines[0].runs.size(), 1u);
    const TextRun& run = l.lines[0].runs[0];
    EXPECT_TRUE(run.rtl);
    EXPECT_NE(chain[size_t(run.face)].path.find("Arabic"), std::string::npos) << chain[size_t(run.face)].path;

    const Shaped joined = ShapeWithHarfBuzz(chain[size_t(run.face)].path, 40, word);
    EXPECT_LE(joined.glyphs.size(), DecodeUtf8(word).size());
    EXPECT_NEAR(run.width, joined.width, 1);
    // The same letters kept apart (zero-width non-joiners) take their loose forms: other
    // glyphs and another width. The width above is that of the joined word.
    const std::string apart = "س\u200Cل\u200Cا\u200Cم";
    const Shaped loose = ShapeWithHarfBuzz(chain[size_t(run.face)].path, 40, apart);
    EXPECT_NE(loose.glyphs, joined.glyphs);
    EXPECT_GT(std::abs(loose.width - joined.width), 3);
    const TextLayout& l2 = Text().Layout(apart, 40, false, 0);
    EXPECT_NEAR(l2.width, loose.width, 1);
}

TEST_F(BidiText, ANumberInARightToLeftLineKeepsItsDigitsInOrder) {
    struct Case {
        std::string line;
        std::vector<Piece> expected;  // left to right
    };
    const Case cases[] = {
        {"عندي 2025 قطة", {{" قطة", true}, {"2025", false}, {"عندي ", true}}},
        {"יש לי 12 חתולים", {{" חתולים", true}, {"12", false}, {"יש לי ", true}}},
        {"٣ + ٤ = ٧", {{"٧", false}, {" = ", true}, {"٤", false}, {" + ", true}, {"٣", false}}},
    };
    for (const Case& c : cases) {
        const TextLayout& l = Text().Layout(c.line, 24, false, 0);
        ASSERT_EQ(l.lines.size(), 1u) << c.line;
        EXPECT_EQ(Runs(l.lines[0]), c.expected) << c.line;
    }
}

TEST_F(BidiText, LinesAreBrokenInReadingOrderThenTurnedAround) {
    const std::string text = "واحد اثنان ثلاثة أربعة خمسة ستة سبعة ثمانية";
    const TextLayout& one = Text().Layout(text, 24, false, 0);
    ASSERT_EQ(one.lines.size(), 1u);
    const TextLayout& l = Text().Layout(text, 24, false, float(one.width) / 2.5f);
    ASSERT_GE(l.lines.size(), 3u);
    // The top line starts the sentence and the bottom one ends it; each is one run to be
    // read from the right.
    ASSERT_EQ(l.lines.front().runs.size(), 1u);
    EXPECT_EQ(l.lines.front().runs[0].utf8.rfind("واحد", 0), 0u) << l.lines.front().runs[0].utf8;
    const std::string& last = l.lines.back().runs.back().utf8;
    EXPECT_EQ(last.substr(last.size() - std::string("ثمانية").size()), "ثمانية");
    for (auto& line : l.lines) {
        EXPECT_LE(line.width, int(one.width / 2.5f) + 1);
        for (auto& r : line.runs) EXPECT_TRUE(r.rtl);
    }
}

}  // namespace
