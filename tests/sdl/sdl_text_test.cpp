// Text: placement, fonts for every language of the game, wrapping, the run cache.
#include "SdlTestSupport.h"

using namespace platform;
using namespace sdltest;

namespace {

// Starts inverted, so the first ink pixel sets both corners through min and max. A blank image
// keeps x1 below x0 and count at 0, so check count before trusting the corners.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // inclusive
    int count = 0;
};

// Where pixels differ from the white background.
Box InkBox(const Image& img) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The tolerance of 10 leaves the faintest edge pixels out, so a glyph's soft rim
            // doesn't widen the box.
            if (Near(img.At(x, y), {255, 255, 255}, 10)) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    return b;
}

TextStyle Style(int size, TextAnchor anchor, bool wrap = false) {
    TextStyle s;
    s.fontSize = size;
    s.alignment = anchor;
    s.wordWrap = wrap;
    s.color = {0, 0, 0, 1};
    return s;
}

class TextTest : public SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        Log::SetStderr(false);
        // Tests below count warnings from zero, so messages left by an earlier test must go first.
        Log::ClearCapture();
    }
    void TearDown() override {
        // The switch is static and outlives the fixture, so it is put back for the tests that
        // follow.
        Log::SetStderr(true);
        SdlFixture::TearDown();
    }
    // Draws a single label on opaque white, the background InkBox measures against.
    Image DrawText(const Rect& r, const std::string& text, const TextStyle& style) {
        DrawList list;
        list.clearColor = {1, 1, 1, 1};
        list.AddText(r, text, style);
        return PresentAndShoot(list);
    }
};

struct AnchorCase {
    const char* name;
    TextAnchor anchor;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class AlignmentTest : public TextTest, public ::testing::WithParamInterface<AnchorCase> {};

// The ink of a short word sits in the part of the label its anchor names, within the
// block MeasureText reports: one layout for both.
TEST_P(AlignmentTest, TextSitsWhereItsAnchorSays) {
    const TextAnchor anchor = GetParam().anchor;
    TextStyle style = Style(20, anchor);
    // Left, right, top, bottom, as the sums below use them. All four differ, so mixing up two
    // sides moves the expected block.
    style.padding = {8, 10, 6, 4};
    const Rect r{20, 30, 280, 180};
    const Vector2 size = backend->MeasureText("Pairs", style, 0);
    ASSERT_GT(size.x, 20);
    // The padded area is 280 - 18 = 262 wide. A word under 120 leaves over 142 to spare, which
    // keeps the left, centre and right positions well apart.
    ASSERT_LT(size.x, 120);

    Image img = DrawText(r, "Pairs", style);
    Box ink = InkBox(img);
    ASSERT_GT(ink.count, 30);

    const float cx = r.x + 8, cy = r.y + 6, cw = r.width - 18, ch = r.height - 10;
    // Relies on the anchors being numbered row by row from UpperLeft = 0: MiddleRight = 5 gives
    // column 2, row 1.
    const int column = int(anchor) % 3, row = int(anchor) / 3;
    // For a word 60 wide, the content starts at 28 and the three columns put its left edge at 28,
    // 129 and 230.
    const float left = cx + (column == 0 ? 0 : column == 1 ? (cw - size.x) / 2 : cw - size.x);
    const float top = cy + (row == 0 ? 0 : row == 1 ? (ch - size.y) / 2 : ch - size.y);
    // One pixel of slack on each side covers the truncation to int and soft glyph edges.
    EXPECT_GE(ink.x0, int(left) - 1);
    EXPECT_LE(ink.x1, int(left + size.x) + 1);
    EXPECT_GE(ink.y0, int(top) - 1);
    EXPECT_LE(ink.y1, int(top + size.y) + 1);
    // The ink fills most of the measured width: the block isn't drawn somewhere else at all.
    EXPECT_GT(ink.x1 - ink.x0, int(size.x * 0.7f));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    AllNine, AlignmentTest,
    ::testing::Values(AnchorCase{"UpperLeft", TextAnchor::UpperLeft}, AnchorCase{"UpperCenter", TextAnchor::UpperCenter},
                      AnchorCase{"UpperRight", TextAnchor::UpperRight}, AnchorCase{"MiddleLeft", TextAnchor::MiddleLeft},
                      AnchorCase{"MiddleCenter", TextAnchor::MiddleCenter}, AnchorCase{"MiddleRight", TextAnchor::MiddleRight},
                      AnchorCase{"LowerLeft", TextAnchor::LowerLeft}, AnchorCase{"LowerCenter", TextAnchor::LowerCenter},
                      AnchorCase{"LowerRight", TextAnchor::LowerRight}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const kLanguageNames[] = {
    "English", "Русский", "Deutsch", "Français", "Español", "Brasileiro", "Português", "Italiano", "Nederlands",
    "日本語", "中文", "中文台灣", "Svenska", "Norsk", "Dansk", "Suomi", "Polski", "Čeština", "Română", "Magyar",
    "Türkçe", "한국어", "हिन्दी", "Indonesia", "Melayu", "Tiếng Việt", "ภาษาไทย", "Ελληνικά", "Български",
    "Українська", "Eesti", "Latviešu", "Lietuvių", "Српски", "Srpski", "Hrvatski", "Slovenčina", "Slovenščina",
    "Afrikaans", "العربية", "עברית", "فارسی", "اردو", "Беларуская", "Latina"};

TEST_F(TextTest, EveryLanguageNameHasItsGlyphs) {
    // Adding or dropping a name stops the build until this count is changed too.
    static_assert(std::size(kLanguageNames) == 45);
    for (const char* name : kLanguageNames) {
        TextStyle style = Style(24, TextAnchor::MiddleCenter);
        Vector2 size = backend->MeasureText(name, style, 0);
        EXPECT_GT(size.x, 10) << name;
        Image img = DrawText({0, 0, 320, 240}, name, style);
        EXPECT_GT(InkBox(img).count, 20) << name;
        // Gathers the code points as text, so that a failure says which characters lack a glyph
        // and not just that some do.
        std::string missing;
        for (char32_t c : backend->MissingGlyphs()) {
            char code[16];
            std::snprintf(code, sizeof code, " U+%04X", unsigned(c));
            missing += code;
        }
        EXPECT_EQ(missing, "") << name;
    }
    // Covers the whole loop, since the capture was emptied in SetUp: one warning for any name
    // fails the test.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

struct RunCase {
    const char* text;
    uint64_t runs;
};

// A word is drawn in one font: Andika's few Greek letters must not patch a Greek word,
// and an accent stays with its letter.
TEST_F(TextTest, EachWordComesFromOneFont) {
    // A space alone doesn't split a run: "中文 台灣" counts as 1, while Greek followed by Latin
    // changes font and counts as 2.
    const RunCase cases[] = {{"Ελληνικά", 1},   {"Ελληνικά English", 2}, {"\u03B1\u0301\u03BB", 1},
                             {"Tiếng Việt", 1}, {"中文 台灣", 1},          {"한국어", 1},
                             {"ภาษาไทย", 1},    {"हिन्दी", 1},            {"Русский", 1}};
    for (auto& c : cases) {
        // The counter runs on from case to case, so only the difference belongs to this text.
        // Repeating a text in the same style would add 0, because its runs are already cached.
        uint64_t before = backend->Stats().textRunsRendered;
        DrawText({0, 0, 320, 240}, c.text, Style(20, TextAnchor::UpperLeft));
        EXPECT_EQ(backend->Stats().textRunsRendered - before, c.runs) << c.text;
    }
}

TEST_F(TextTest, CharactersNoFontHasAreReportedOnce) {
    TextStyle style = Style(20, TextAnchor::UpperLeft);
    // \U takes exactly eight hex digits, so the B after it is a letter of the text and not part of
    // the code.
    backend->MeasureText("A\U00013000B", style, 0);       // an Egyptian hieroglyph
    backend->MeasureText("\U00013000 again \uE000", style, 0);  // and a private-use character
    DrawText({0, 0, 320, 240}, "x\U00013000", style);
    // Comparing whole vectors also checks order of first appearance and the lack of duplicates:
    // U+13000 occurs in all three texts, measured twice and drawn once.
    EXPECT_EQ(backend->MissingGlyphs(), (std::vector<char32_t>{0x13000, 0xE000}));
    EXPECT_EQ(Log::CountContaining("U+13000", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("U+E000", LogLevel::Warning), 1);
}

struct WrapCase {
    const char* name;
    const char* text;
    float narrow;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapMeasureTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

// With room to spare, wrapping must change nothing, hence the exact match with the unwrapped size.
// The Japanese and Thai cases have no spaces, so a wrapper that broke only at spaces would leave
// them on one line and fail the height check.
TEST_P(WrapMeasureTest, NarrowWidthsMakeTallerBlocks) {
    const auto& c = GetParam();
    TextStyle style = Style(18, TextAnchor::UpperLeft, true);
    Vector2 oneLine = backend->MeasureText(c.text, Style(18, TextAnchor::UpperLeft, false), 0);
    Vector2 wide = backend->MeasureText(c.text, style, 2000);
    Vector2 narrow = backend->MeasureText(c.text, style, c.narrow);
    EXPECT_EQ(wide.y, oneLine.y);
    EXPECT_EQ(wide.x, oneLine.x);
    // At least 1.8 line heights, which a single line can't reach.
    EXPECT_GE(narrow.y, 2 * oneLine.y * 0.9f);
    EXPECT_LE(narrow.x, c.narrow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapMeasureTest,
    ::testing::Values(WrapCase{"Latin", "Find the two cards that show the same picture and win a star", 120},
                      WrapCase{"JapaneseWithoutSpaces", "同じ絵のカードを二枚見つけて星をもらいましょう", 100},
                      WrapCase{"ThaiWithoutSpaces", "หาการ์ดสองใบที่มีรูปเหมือนกัน", 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, LineBreaksAndLongWords) {
    TextStyle flat = Style(18, TextAnchor::UpperLeft, false);
    float line = backend->MeasureText("Castle", flat, 0).y;
    EXPECT_EQ(backend->MeasureText("Castle\nPairs", flat, 0).y, 2 * line);
    // The empty middle line takes a full line's height.
    EXPECT_EQ(backend->MeasureText("Castle\n\nPairs", flat, 0).y, 3 * line);
    // A word longer than the width stays whole on its own line.
    TextStyle wrap = Style(18, TextAnchor::UpperLeft, true);
    Vector2 word = backend->MeasureText("Supercalifragilistic", wrap, 40);
    EXPECT_EQ(word.y, line);
    // The measured width may therefore exceed the width asked for, and callers can't treat that
    // width as a hard limit.
    EXPECT_GT(word.x, 40);
}

// The wrapped block drawn in a label stays inside the label's width and is as tall as measured.
TEST_F(TextTest, WrappedLabelDrawsTheMeasuredBlock) {
    const char* text = "Find the two cards that show the same picture";
    TextStyle style = Style(18, TextAnchor::UpperLeft, true);
    style.padding = {5, 5, 5, 5};
    Rect r{30, 10, 130, 220};
    // The label wraps inside its padding, so the width to measure is 130 - 10 = 120. Measuring
    // with 130 could break the lines elsewhere and give another height.
    Vector2 size = backend->MeasureText(text, style, r.width - 10);
    Image img = DrawText(r, text, style);
    Box ink = InkBox(img);
    // The text area runs from x = 35 to 155; the limits of 34 and 156 allow one pixel beyond it.
    EXPECT_GE(ink.x0, int(r.x) + 4);
    EXPECT_LE(ink.x1, int(r.xMax()) - 4);
    EXPECT_GE(ink.y0, int(r.y) + 4);
    EXPECT_LE(ink.y1, int(r.y + 5 + size.y) + 1);
    EXPECT_GT(ink.y1 - ink.y0, int(size.y * 0.6f));  // several lines of ink, not one
}

TEST_F(TextTest, ASteadyScreenRendersNoText) {
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    list.AddText({10, 10, 300, 40}, "Ελληνικά and English", Style(20, TextAnchor::UpperLeft));
    backend->Present(list);
    const uint64_t runs = backend->Stats().textRunsRendered;
    EXPECT_GE(runs, 2u);  // Greek and Latin come from different fonts
    // Changing only the background makes this a different frame. framesDrawn reaching 2 shows that
    // it was really drawn, so an unchanged run count means the text was reused.
    list.clearColor = {1, 1, 0.9f, 1};  // a new frame with the same label
    backend->Present(list);
    EXPECT_EQ(backend->Stats().framesDrawn, 2u);
    EXPECT_EQ(backend->Stats().textRunsRendered, runs);
    TextStyle red = Style(20, TextAnchor::UpperLeft);
    red.color = {1, 0, 0, 1};
    // The label is the list's only command, so index 0 is it; clearColor is a separate field. A
    // new colour must render the runs again, as a cached black run can't serve for red.
    list.commands[0].style = red;
    backend->Present(list);
    EXPECT_GT(backend->Stats().textRunsRendered, runs);
}

TEST_F(TextTest, TextColourAndTransparency) {
    TextStyle style = Style(40, TextAnchor::MiddleCenter);
    style.color = {1, 0, 0, 1};
    Image img = DrawText({0, 0, 320, 240}, "H", style);
    Box ink = InkBox(img);
    ASSERT_GT(ink.count, 0);
    int pureRed = 0;
    for (int y = ink.y0; y <= ink.y1; ++y)
        for (int x = ink.x0; x <= ink.x1; ++x) pureRed += Near(img.At(x, y), {255, 0, 0}, 4);
    // Only pixels inside the strokes are pure red, as edge pixels blend with white. The large size
    // gives strokes thick enough to have such pixels.
    EXPECT_GT(pureRed, 20);
    style.color.a = 0;
    // With alpha 0 the label must leave no trace, not even a faint outline.
    EXPECT_EQ(InkBox(DrawText({0, 0, 320, 240}, "H", style)).count, 0);
}

}  // namespace
