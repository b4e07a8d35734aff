// The SDL-free rules of the backend, checked with exact made-up metrics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/backends/sdl/SdlDetail.h"

using namespace platform;
using namespace platform::sdl;

namespace {

struct WrapCase {
    const char* name;
    std::u32string text;
    float width;
    std::vector<std::u32string> lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAsScriptsAreSet) {
    const auto& c = GetParam();
    // Every character is 10 pixels wide.
    auto width = [](const std::u32string& s) { return float(s.size()) * 10; };
    EXPECT_EQ(WrapParagraph(c.text, c.width, width), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"FillsLinesAtSpaces", U"aaa bbb ccc", 70, {U"aaa bbb", U"ccc"}},
        WrapCase{"ExactFitStaysOnTheLine", U"aaa bbb", 70, {U"aaa bbb"}},
        WrapCase{"OneWordPerLine", U"aaa bbb", 30, {U"aaa", U"bbb"}},
        WrapCase{"LongLatinWordIsKeptWhole", U"ab aaaaaaaa cd", 30, {U"ab", U"aaaaaaaa", U"cd"}},
        WrapCase{"EmptyParagraphIsOneEmptyLine", U"", 50, {U""}},
        WrapCase{"CjkBreaksBetweenCharacters", U"日本語日本語", 30, {U"日本語", U"日本語"}},
        WrapCase{"CjkFillsTheRestOfALatinLine", U"ab 日本語日本", 40, {U"ab 日", U"本語日本"}},
        WrapCase{"ClosingPunctuationNeverStartsALine", U"日本。日本", 20, {U"日", U"本。", U"日本"}},
        // ก+ำ and ล+ั are one letter each on screen: no break inside them.
        WrapCase{"ThaiMarksStayWithTheirLetter", U"กำลัง", 30, {U"กำ", U"ลัง"}},
        WrapCase{"LatinInsideCjkStaysWhole", U"中文abc中文", 40, {U"中文", U"abc中", U"文"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScriptCase {
    const char* name;
    std::u32string line;
    std::vector<std::u32string> runs;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptRunTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRunTest, OneScriptPerRun) { EXPECT_EQ(SplitScriptRuns(GetParam().line), GetParam().runs); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunTest,
    ::testing::Values(ScriptCase{"SpacesGoWithTheWordBefore", U"Ελληνικά English", {U"Ελληνικά ", U"English"}},
                      ScriptCase{"LeadingDigitsWaitForALetter", U"123 abc", {U"123 abc"}},
                      ScriptCase{"OnlyCommon", U"12:30!", {U"12:30!"}},
                      ScriptCase{"MarksStayWithTheirLetter", U"α\u0301e\u0301", {U"α\u0301", U"e\u0301"}},
                      ScriptCase{"CjkAndLatin", U"中文abc中文", {U"中文", U"abc", U"中文"}},
                      ScriptCase{"Brackets", U"(日本) Pairs", {U"(日本) ", U"Pairs"}},
                      ScriptCase{"VietnameseIsLatin", U"Tiếng Việt", {U"Tiếng Việt"}},
                      ScriptCase{"ThaiThenDevanagari", U"ไทย हिन्दी", {U"ไทย ", U"हिन्दी"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string decoded;
};
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Decodes) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().decoded); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"AllLengths", "A\xC3\xA9\xE4\xB8\xAD\xF0\x93\x80\x80",
                                                    {U'A', 0xE9, 0x4E2D, 0x13000}},
                                           Utf8Case{"StrayByte", "a\xFF" "b", {U'a', 0xFFFD, U'b'}},
                                           Utf8Case{"CutShort", "a\xE4\xB8", {U'a', 0xFFFD, 0xFFFD}},
                                           Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EncodingUndoesDecoding) {
    std::string s = "Čeština ภาษาไทย 中文台灣 हिन्दी 𓀀";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
}

struct SvgCase {
    const char* name;
    std::string text;
    Resolution size;
};
void PrintTo(const SvgCase& c, std::ostream* os) { *os << c.name; }

class SvgSizeTest : public ::testing::TestWithParam<SvgCase> {};

TEST_P(SvgSizeTest, ReadsTheSvgTag) { EXPECT_EQ(SvgIntrinsicSize(GetParam().text), GetParam().size); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgSizeTest,
    ::testing::Values(
        SvgCase{"WidthAndHeight", R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="24">)", {36, 24}},
        SvgCase{"PixelUnits", R"(<svg width='36px' height='24.4px' viewBox='0 0 9 9'>)", {36, 24}},
        SvgCase{"ViewBoxOnly", R"(<?xml version="1.0"?><svg viewBox="0 0 36 36"><g width="5"/></svg>)", {36, 36}},
        SvgCase{"PercentFallsBackToViewBox", R"(<svg width="100%" height="100%" viewBox="0,0,50,20">)", {50, 20}},
        SvgCase{"StrokeWidthIsNotAWidth", R"(<svg stroke-width="3" viewBox="-5 -5 10 20">)", {10, 20}},
        SvgCase{"NoSize", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", {0, 0}},
        SvgCase{"NotAnSvg", "hello", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resolutions, OnePerSizeSmallestFirst) {
    std::vector<Resolution> modes = {{1920, 1080}, {800, 600}, {1920, 1080}, {1280, 1024}, {0, 0}, {1280, 720}};
    std::vector<Resolution> want = {{800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    EXPECT_EQ(UniqueSortedResolutions(modes), want);
}

// Rows padded past their width, an odd size, and alpha that must not reach the file.
TEST(ScreenPng, ReadsBackAsTheSamePixels) {
    const int w = 7, h = 5, pitchWords = 9;
    std::vector<uint32_t> argb(size_t(pitchWords) * h, 0xDEADBEEFu);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) argb[size_t(y * pitchWords + x)] = (uint32_t(x * 40) << 16) | (uint32_t(y * 60) << 8) | uint32_t(x * y) | (x == 3 ? 0x10000000u : 0xFF000000u);
    auto path = std::filesystem::temp_directory_path() / ("screen-png-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WriteScreenPng(path.string(), argb.data(), w, h, pitchWords * 4));
    sdltest::Image img = sdltest::ReadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(img.At(x, y), (sdltest::Rgb{x * 40, y * 60, x * y})) << x << "," << y;
    EXPECT_FALSE(WriteScreenPng("/nonexistent-folder/x.png", argb.data(), w, h, pitchWords * 4));
}

TEST(MixerVolume, ClampsToTheMixerRange) {
    struct Case {
        float in;
        int out;
    };
    for (auto c : {Case{0, 0}, Case{0.5f, 64}, Case{1, 128}, Case{2.5f, 128}, Case{-1, 0}, Case{std::nanf(""), 0}})
        EXPECT_EQ(MixerVolume(c.in), c.out) << c.in;
}

}  // namespace

// Triangles for SDL's software renderer: what it can draw goes as it is; the rest is cut to the
// screen and into pieces it can draw, each corner keeping the texture coordinates the whole
// triangle gives that point.
struct TriangleCase {
    const char* name;
    GeometryVertex tri[3];
    int texture;        // square texture, pixels
    enum { AsItIs, Cut, Nothing } expect;
};
void PrintTo(const TriangleCase& c, std::ostream* os) { *os << c.name; }

class DrawableTriangleTest : public ::testing::TestWithParam<TriangleCase> {};

// The texture coordinates the original triangle gives the point (x, y).
static std::pair<double, double> UvAt(const GeometryVertex* t, double x, double y) {
    double d = double(t[1].x - t[0].x) * (t[2].y - t[0].y) - double(t[2].x - t[0].x) * (t[1].y - t[0].y);
    double b1 = ((x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (y - t[0].y)) / d;
    double b2 = ((t[1].x - t[0].x) * (y - t[0].y) - (x - t[0].x) * (t[1].y - t[0].y)) / d;
    double b0 = 1 - b1 - b2;
    return {b0 * t[0].u + b1 * t[1].u + b2 * t[2].u, b0 * t[0].v + b1 * t[1].v + b2 * t[2].v};
}

TEST_P(DrawableTriangleTest, CutsOnlyWhatTheRendererCannotDraw) {
    const auto& c = GetParam();
    const int w = 800, h = 480;
    std::vector<GeometryVertex> out;
    AppendDrawableTriangles(c.tri, c.texture, c.texture, w, h, out);
    ASSERT_EQ(out.size() % 3, 0u);
    switch (c.expect) {
    case TriangleCase::Nothing:
        EXPECT_TRUE(out.empty());
        return;
    case TriangleCase::AsItIs:
        ASSERT_EQ(out.size(), 3u);
        EXPECT_TRUE(SoftwareRasterCanDraw(c.tri, c.texture, c.texture, w, h));
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(out[k].x == c.tri[k].x && out[k].y == c.tri[k].y && out[k].u == c.tri[k].u);
        return;
    case TriangleCase::Cut:
        break;
    }
    EXPECT_FALSE(SoftwareRasterCanDraw(c.tri, c.texture, c.texture, w, h));
    ASSERT_GT(out.size(), 3u);
    double area = 0;
    for (size_t i = 0; i < out.size(); i += 3) {
        EXPECT_TRUE(SoftwareRasterCanDraw(&out[i], c.texture, c.texture, w, h)) << "piece " << i / 3;
        area += std::fabs(double(out[i + 1].x - out[i].x) * (out[i + 2].y - out[i].y) -
                          double(out[i + 2].x - out[i].x) * (out[i + 1].y - out[i].y)) / 2;
        for (size_t k = i; k < i + 3; ++k) {
            auto [u, v] = UvAt(c.tri, out[k].x, out[k].y);
            EXPECT_NEAR(out[k].u, u, 1e-4) << "corner " << k;
            EXPECT_NEAR(out[k].v, v, 1e-4) << "corner " << k;
        }
    }
    // Every case covers the whole screen: the pieces cover it (and the pixel around it) once.
    EXPECT_NEAR(area, double(w + 2) * double(h + 2), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawableTriangleTest,
    ::testing::Values(
        TriangleCase{"SmallOnScreen", {{10, 10, 0, 0}, {300, 40, 1, 0}, {120, 400, 1, 1}}, 512, TriangleCase::AsItIs},
        TriangleCase{"HugeTextureOnSmallTriangle", {{10, 10, 0, 0}, {60, 10, 1, 0}, {10, 60, 0, 1}}, 2048, TriangleCase::AsItIs},
        TriangleCase{"BigTurnedStarBurst", {{-900, -1500, 0, 0}, {2600, -200, 1, 0}, {-300, 2500, 1, 1}}, 1200, TriangleCase::Cut},
        // Without a texture only the corners' distance matters.
        TriangleCase{"FlatColourFarOff", {{-9e5f, -9e5f, 0, 0}, {9e5f, -9e5f, 0, 0}, {0, 9e5f, 0, 0}}, 0, TriangleCase::Cut},
        TriangleCase{"WhollyOffScreen", {{-5000, -5000, 0, 0}, {-3000, -5000, 1, 0}, {-4000, -2000, 1, 1}}, 1024, TriangleCase::Nothing},
        TriangleCase{"NotANumber", {{NAN, 10, 0, 0}, {300, 40, 1, 0}, {120, 400, 1, 1}}, 512, TriangleCase::Nothing},
        TriangleCase{"Infinite", {{10, 10, 0, 0}, {INFINITY, 40, 1, 0}, {120, 400, 1, 1}}, 512, TriangleCase::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });
