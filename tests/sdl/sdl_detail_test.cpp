// The SDL-free rules of the backend, checked with exact made-up metrics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/backends/sdl/Utf8.h"
#include "platform/backends/sdl/TextRules.h"
#include "platform/backends/sdl/SvgSize.h"
#include "platform/backends/sdl/DisplayModes.h"
#include "platform/backends/sdl/MixerVolume.h"
#include "platform/backends/sdl/ScreenPng.h"
#include "platform/backends/sdl/RasterClipping.h"
#include "platform/backends/sdl/FlatShapes.h"
#include "platform/backends/sdl/IdlePacer.h"

#include <zlib.h>

using namespace platform;
using namespace platform::sdl;

namespace {

struct WrapCase {
    // GoogleTest builds the test's full name from this through the lambda at the end of the suite,
    // so it must be unique within the suite and made of letters, digits and underscores.
    const char* name;
    std::u32string text;
    // The limit in pixels, on the same scale as the measuring function the test passes in.
    float width;
    std::vector<std::u32string> lines;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which then
// show the case's name instead of a dump of the struct's bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAsScriptsAreSet) {
    const auto& c = GetParam();
    // Every character is 10 pixels wide.
    auto width = [](const std::u32string& s) { return float(s.size()) * 10; };
    // WrapParagraph knows nothing of fonts: it measures through the callback. Here each code point
    // counts 10 pixels, combining marks too, so a width of 30 has room for three elements of the
    // string.
    EXPECT_EQ(WrapParagraph(c.text, c.width, width), c.lines);
}

// A space at a break belongs to neither line: "aaa bbb" is 7 x 10 = 70 and fits, and the space
// after it is gone. Where the widest fit would end at a forbidden break, the line ends earlier. In
// 日本。日本 at 20 pixels, 日本 would fit but would leave 。 to start the next line, so 本 moves down with
// it. In the Thai case three elements fit, but the third would lose its mark, so the line ends
// after two. A word too long for any line overflows instead of being split.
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
    // Joined in order, the runs give back the line: spaces and punctuation are kept, unlike the
    // space dropped at a line break in the wrapping cases.
    std::vector<std::u32string> runs;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptRunTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRunTest, OneScriptPerRun) { EXPECT_EQ(SplitScriptRuns(GetParam().line), GetParam().runs); }

// Characters shared by all scripts, such as digits, spaces and brackets, join the run before them;
// at the start of a line they have none and join the run after. In "(日本) Pairs" the opening
// bracket waits for 日, while the closing bracket and the space stay with 本, so the second run is
// just "Pairs". A line with nothing but shared characters is still one run.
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
    // The expected code points, with U+FFFD standing for a byte that could not be decoded.
    std::u32string decoded;
};
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Decodes) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().decoded); }

// Malformed input costs one U+FFFD for each bad byte, and decoding goes on at the next one: the
// two bytes left of a cut three-byte sequence give two, an encoded surrogate gives three. The
// literal "a\xFF" "b" is in two parts because a hex escape takes in as many hex digits as follow,
// and b is one.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"AllLengths", "A\xC3\xA9\xE4\xB8\xAD\xF0\x93\x80\x80",
                                                    {U'A', 0xE9, 0x4E2D, 0x13000}},
                                           Utf8Case{"StrayByte", "a\xFF" "b", {U'a', 0xFFFD, U'b'}},
                                           Utf8Case{"CutShort", "a\xE4\xB8", {U'a', 0xFFFD, 0xFFFD}},
                                           Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}),
                         [](const auto& info) { return std::string(info.param.name); });

// This holds for well-formed text. Bytes that decode to U+FFFD cannot come back, as the
// replacement does not say what they were.
TEST(Utf8, EncodingUndoesDecoding) {
    std::string s = "Čeština ภาษาไทย 中文台灣 हिन्दी 𓀀";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
}

struct SvgCase {
    const char* name;
    std::string text;
    // 0 by 0 means that the text gives no usable size.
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
    // The repeated 1920x1080 appears once, the 0x0 mode is dropped, and of the two modes 1280 wide
    // the lower one comes first.
    std::vector<Resolution> want = {{800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    EXPECT_EQ(UniqueSortedResolutions(modes), want);
}

// The chunks of a PNG file, each checked against its CRC.
struct PngChunks {
    // Also turns false when a chunk claims more bytes than the file has left.
    bool crcOk = true;
    std::vector<std::string> types;
    std::string idat;  // every IDAT's data, in order: the zlib stream
};
// A file that is missing or empty gives no chunks and leaves crcOk true, so a caller must also
// check that types holds what it expects.
PngChunks ReadChunks(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngChunks out;
    // PNG stores its numbers with the high byte first. The cast to uint8_t matters where char is
    // signed: a byte of 0x80 or more would otherwise be sign-extended and set all the higher bits.
    // The caller must make sure that four bytes are there.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | uint8_t(f[at + size_t(k)]);
        return v;
    };
    // The first 8 bytes are the PNG signature, which is skipped and not compared. A chunk takes 12
    // bytes besides its data: length, type and CRC, four each. The loop goes on while at least
    // that much remains.
    for (size_t at = 8; at + 12 <= f.size();) {
        uint32_t len = be32(at);
        // The length comes from the file, so it is checked before the CRC and the data are read by
        // it.
        if (at + 12 + len > f.size()) {
            out.crcOk = false;
            break;
        }
        std::string type = f.substr(at + 4, 4);
        out.types.push_back(type);
        // The CRC covers the type and the data but not the length, so it starts 4 bytes into the
        // chunk and runs over len + 4 bytes. The stored value follows the data, at offset 8 + len.
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(f.data() + at + 4), uInt(len + 4)));
        out.crcOk = out.crcOk && crc == be32(at + 8 + len);
        // A writer may split the zlib stream between IDAT chunks at any byte, so the parts mean
        // something only when joined in file order.
        if (type == "IDAT") out.idat += f.substr(at + 8, len);
        at += 12 + len;
    }
    return out;
}

struct PngCase {
    const char* name;
    // pitchWords is the distance between rows in 32-bit pixels, at least the width; the test
    // multiplies it by 4 for the writer, which takes bytes. strips is the number of bands asked
    // for and may exceed the number of rows.
    int width, height, pitchWords, strips;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class ScreenPngTest : public ::testing::TestWithParam<PngCase> {};

// Rows padded past their width, alpha that must not reach the file, flat runs beside noise,
// and any number of bands: the file reads back as the same pixels and is one sound zlib stream.
TEST_P(ScreenPngTest, ReadsBackAsTheSamePixels) {
    const auto& c = GetParam();
    // The fill stays visible in the padding words, which the loops below never overwrite. With a
    // width of 7 and a pitch of 9, two such words end each row, and a writer that took the pitch
    // for the width would put them in the picture.
    std::vector<uint32_t> argb(size_t(c.pitchWords) * size_t(c.height), 0xDEADBEEFu);
    uint32_t noise = 12345;
    // Not a pure function: the generator moves on with each noisy pixel. It must be called once
    // for each pixel, row by row, and the comparison later uses the stored results instead of
    // calling it again.
    auto expected = [&](int x, int y) {
        // Rows alternate in threes, and in the flat ones the last 10 of each 50 columns are noise
        // as well, so both kinds of data meet within a row.
        if ((y / 3) % 2 == 0 && x % 50 < 40) return sdltest::Rgb{x * 7 % 256, 200, y % 256};  // flat-ish bands
        noise = noise * 1103515245u + 12345u;
        return sdltest::Rgb{int(noise >> 24), int((noise >> 16) & 0xFF), int((noise >> 8) & 0xFF)};
    };
    std::vector<sdltest::Rgb> want;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            auto rgb = expected(x, y);
            want.push_back(rgb);
            // Every third pixel along a row is nearly transparent. A writer that blended or
            // premultiplied by alpha would darken those pixels and fail the comparison.
            uint32_t alpha = (x + y) % 3 == 0 ? 0x10000000u : 0xFF000000u;
            argb[size_t(y) * size_t(c.pitchWords) + size_t(x)] = alpha | uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | uint32_t(rgb.b);
        }
    // The process id and the case name keep tests that run at the same time from writing to one
    // file.
    auto path = std::filesystem::temp_directory_path() / ("screen-png-" + std::to_string(::getpid()) + "-" + c.name + ".png");
    ASSERT_TRUE(WriteScreenPng(path.string(), argb.data(), c.width, c.height, c.pitchWords * 4, c.strips));
    sdltest::Image img = sdltest::ReadPng(path);
    // Both readers are done before the file is removed, and it is removed before the checks below,
    // so that a failing ASSERT there does not leave it behind.
    PngChunks chunks = ReadChunks(path);
    std::filesystem::remove(path);

    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    // Counts all the wrong pixels but describes only the first five, so that a broken writer does
    // not fill the log.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (img.At(x, y) != want[size_t(y * c.width + x)] && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << img.At(x, y) << " for " << want[size_t(y * c.width + x)];
    EXPECT_EQ(wrong, 0);

    EXPECT_TRUE(chunks.crcOk);
    // The least a PNG can have is IHDR, one IDAT and IEND. This has to be an ASSERT, since front
    // and back on an empty vector are undefined.
    ASSERT_GE(chunks.types.size(), 3u);
    EXPECT_EQ(chunks.types.front(), "IHDR");
    EXPECT_EQ(chunks.types.back(), "IEND");
    // A decoder may skip the stream's checksum; uncompress checks it.
    std::vector<unsigned char> raw(size_t(c.height) * (size_t(c.width) * 3 + 1) + 1);
    // Going in, this is the room in the buffer; coming out, the bytes written. A row is one filter
    // byte and three bytes a pixel, so 7 by 5 pixels make 5 x 22 = 110 bytes. The buffer has one
    // byte more, so a stream that is a byte too long shows up as a wrong length below.
    uLongf rawLen = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(chunks.idat.data()), uLong(chunks.idat.size())), Z_OK);
    EXPECT_EQ(rawLen, raw.size() - 1);
}

// The band counts cover the awkward divisions: more bands than rows (16 for 5, 8 for 1), and 67
// rows in 3 bands, which leaves one row over.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenPngTest,
    ::testing::Values(PngCase{"OnePixel", 1, 1, 1, 0}, PngCase{"OnePixelManyBands", 1, 1, 1, 8},
                      PngCase{"OddPaddedOneBand", 7, 5, 9, 1}, PngCase{"OddPaddedMoreBandsThanRows", 7, 5, 9, 16},
                      PngCase{"WideFewRows", 333, 3, 333, 4}, PngCase{"UnevenBands", 101, 67, 104, 3},
                      PngCase{"ScreenSizedAsTheMachineChooses", 961, 641, 961, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPng, AnUnwritablePlaceOrNoPixelsFail) {
    std::vector<uint32_t> argb(4, 0xFF123456u);
    EXPECT_FALSE(WriteScreenPng("/nonexistent-folder/x.png", argb.data(), 2, 2, 8));
    auto path = std::filesystem::temp_directory_path() / ("screen-png-empty-" + std::to_string(::getpid()) + ".png");
    // With no width there is nothing to encode. The call must fail before it creates the file,
    // which the next check confirms.
    EXPECT_FALSE(WriteScreenPng(path.string(), argb.data(), 0, 2, 8));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MixerVolume, ClampsToTheMixerRange) {
    struct Case {
        float in;
        int out;
    };
    // SDL_mixer's full volume is 128, so 0.5 gives 64, and anything above 1 stays at 128. NaN must
    // be caught before the conversion, as turning it into an int is undefined and it compares
    // false with both ends of the range.
    for (auto c : {Case{0, 0}, Case{0.5f, 64}, Case{1, 128}, Case{2.5f, 128}, Case{-1, 0}, Case{std::nanf(""), 0}})
        EXPECT_EQ(MixerVolume(c.in), c.out) << c.in;
}

}  // namespace

// Triangles for SDL's software renderer: what it can draw goes as it is; the rest is cut to the
// screen and into pieces it can draw, each corner keeping the texture coordinates the whole
// triangle gives that point.
struct TriangleCase {
    const char* name;
    // Positions are in screen pixels and texture coordinates in 0..1 of the texture; the corners
    // may lie far outside the screen.
    GeometryVertex tri[3];
    int texture;        // square texture, pixels
    // AsItIs: the one triangle comes out unchanged. Cut: it comes out as several pieces. Nothing:
    // no vertices are added.
    enum { AsItIs, Cut, Nothing } expect;
};
void PrintTo(const TriangleCase& c, std::ostream* os) { *os << c.name; }

class DrawableTriangleTest : public ::testing::TestWithParam<TriangleCase> {};

// The texture coordinates the original triangle gives the point (x, y).
static std::pair<double, double> UvAt(const GeometryVertex* t, double x, double y) {
    // Twice the signed area of the triangle. Divided by it, the areas opposite corners 1 and 2
    // become their weights b1 and b2, and b0 is what remains of 1. A triangle without area would
    // divide by zero, so this is meant for the cases that get cut. The weights hold outside the
    // triangle too, as the mapping is linear over the plane.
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
    // The output is a plain triangle list, three vertices a piece with none shared, and the loop
    // below relies on that when it steps by three.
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
    // Cutting is right only for a triangle that the renderer cannot take whole, so the original
    // has to fail the very test that each piece must pass.
    EXPECT_FALSE(SoftwareRasterCanDraw(c.tri, c.texture, c.texture, w, h));
    ASSERT_GT(out.size(), 3u);
    double area = 0;
    for (size_t i = 0; i < out.size(); i += 3) {
        EXPECT_TRUE(SoftwareRasterCanDraw(&out[i], c.texture, c.texture, w, h)) << "piece " << i / 3;
        // The absolute value makes the winding of a piece irrelevant. Summed up, a gap between
        // pieces lowers the total and an overlap raises it; the expected total is 802 x 482 =
        // 386564, the screen with a pixel's margin on each side.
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

// A large texture alone does not force a cut: 2048 pixels on a triangle of 50 are accepted, while
// 1200 on one that reaches thousands of pixels past the screen are not. A corner that is NaN or
// infinite leaves no edge to clip against, so the whole triangle is dropped.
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

// Stretched copies cut to the screen: each texel left lands where the whole copy put it, the
// texels dropped were wholly off screen, and what is left overhangs by less than a texel.
struct CopyClipCase {
    const char* name;
    StretchedCopy copy;
    // The expected return value; false means that nothing is left to draw.
    bool onScreen;
};
void PrintTo(const CopyClipCase& c, std::ostream* os) { *os << c.name; }

class ClipStretchedCopyTest : public ::testing::TestWithParam<CopyClipCase> {};

// Where texel t (from the start of the source) begins on one axis of a copy.
static double TexelStart(int s, int sw, float d, float dw, bool flip, int t) {
    // The pixels one texel covers. In a mirrored copy the last texel of the source comes first on
    // screen. With s 32, sw 20, d -55 and dw 200, k is 10 and texel 37 begins at -55 + 5 x 10 =
    // -5; mirrored, it begins at -55 + 14 x 10 = 85. sw must not be 0.
    const double k = double(dw) / sw;
    return flip ? double(d) + double(s + sw - t - 1) * k : double(d) + double(t - s) * k;
}

TEST_P(ClipStretchedCopyTest, KeepsEveryTexelWhereItWas) {
    const auto& c = GetParam();
    const int w = 800, h = 480;
    // ClipStretchedCopy changes its argument in place, so it gets a duplicate, and the original
    // stays for comparison.
    StretchedCopy cut = c.copy;
    ASSERT_EQ(ClipStretchedCopy(cut, w, h), c.onScreen);
    if (!c.onScreen) return;
    const StretchedCopy& o = c.copy;
    EXPECT_TRUE(cut.sx >= o.sx && cut.sx + cut.sw <= o.sx + o.sw && cut.sy >= o.sy && cut.sy + cut.sh <= o.sy + o.sh);
    // Besides being a rule of the result, this keeps TexelStart from dividing by zero when it is
    // given the cut copy.
    ASSERT_GT(cut.sw, 0);
    ASSERT_GT(cut.sh, 0);
    // One axis of the copy before (s, sw, d, dw) and after the cut (cs, csw, cd, cdw), so that the
    // same checks serve across and down.
    struct Axis {
        int s, sw;
        float d, dw;
        int cs, csw;
        float cd, cdw;
        bool flip;
        int screen;
    };
    for (const Axis& a : {Axis{o.sx, o.sw, o.dx, o.dw, cut.sx, cut.sw, cut.dx, cut.dw, o.flipX, w},
                          Axis{o.sy, o.sh, o.dy, o.dh, cut.sy, cut.sh, cut.dy, cut.dh, o.flipY, h}}) {
        const double k = double(a.dw) / a.sw;
        for (int t = a.s; t < a.s + a.sw; ++t) {
            const double start = TexelStart(a.s, a.sw, a.d, a.dw, a.flip, t);
            if (t >= a.cs && t < a.cs + a.csw) {
                // The tolerance grows with the stretch, because float positions far from the
                // origin are coarse: at 13913 / 16, about 870 pixels a texel, it allows 0.87 of a
                // pixel.
                EXPECT_NEAR(TexelStart(a.cs, a.csw, a.cd, a.cdw, a.flip, t), start, 1e-3 * std::max(1.0, k)) << "texel " << t;
            } else {
                // A dropped texel must have ended at or before 0, or begun at or past the far
                // edge. In PieceOfASheetHalfOff texel 36 covers -15 to -5 and goes, while texel 37
                // covers -5 to 5 and has to stay.
                EXPECT_TRUE(start + k <= 1e-3 || start >= a.screen - 1e-3) << "texel " << t << " was on screen";
            }
        }
        // Together with the line below this demands the tightest cut in whole texels, since a
        // larger overhang would mean that a texel wholly off screen was kept.
        EXPECT_LT(-a.cd, k + 1e-3);
        EXPECT_LT(a.cd + a.cdw - a.screen, k + 1e-3);
    }
}

// In the fade, 869.6 pixels a texel from -6317.4 put texel 7 at about -230 and texel 8 at about
// 639, so two of the 16 columns are left. A copy that merely touches an edge, such as one from
// -100 to 0, counts as off screen. Mirrored copies lose texels from the opposite end of the
// source.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipStretchedCopyTest,
    ::testing::Values(
        CopyClipCase{"OnScreenStaysAsItIs", {0, 0, 64, 64, 100, 50, 300, 200}, true},
        // The round's fade: a small raster spread over some 14000 pixels around the screen.
        CopyClipCase{"FadeFarLargerThanTheScreen", {0, 0, 16, 16, -6317.4f, -6557.2f, 13913, 13913}, true},
        CopyClipCase{"FadeMirrored", {0, 0, 16, 16, -6317.4f, -6557.2f, 13913, 13913, true, true}, true},
        CopyClipCase{"PieceOfASheetHalfOff", {32, 8, 20, 10, -55, 430, 200, 100}, true},
        CopyClipCase{"PieceOfASheetHalfOffMirrored", {32, 8, 20, 10, -55, 430, 200, 100, true, false}, true},
        // More texels than pixels: what is left overhangs by less than a pixel.
        CopyClipCase{"ShrunkLargeRasterAcrossTheRightEdge", {0, 0, 2048, 1024, 500, 100, 512, 256}, true},
        CopyClipCase{"EndsExactlyAtTheLeftEdge", {0, 0, 10, 10, -100, 0, 100, 100}, false},
        CopyClipCase{"StartsExactlyAtTheBottomEdge", {0, 0, 10, 10, 0, 480, 100, 100}, false},
        CopyClipCase{"NoWidth", {0, 0, 10, 10, 10, 10, 0, 100}, false},
        CopyClipCase{"NotANumber", {0, 0, 10, 10, NAN, 10, 100, 100}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures made only of flat shapes, read so that they can be drawn as those shapes: what is
// read, and everything that must send a picture back to its raster instead.
TEST(FlatShapes, ReadsTheCelebrationsSun) {
    std::ifstream f(std::string(PAIRS_ASSETS_DIR) + "/textures/sunburst.svg");
    std::string svg((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string; stopping here tells that apart from a
    // picture the parser refuses.
    ASSERT_FALSE(svg.empty());
    std::vector<FlatShape> shapes;
    ASSERT_TRUE(ParseFlatShapes(svg, shapes));
    // Sixteen rays and a disc over their middle, cut where they overlap: no point of the
    // picture is in two pieces, and each has the picture's colour there.
    auto inside = [](const FlatShape& s, double x, double y) {
        // For a convex outline, a point is inside when it lies on the same side of every edge,
        // whichever way the outline winds. Points within 1e-9 of an edge's line count for neither
        // side, so the boundary belongs to the shape.
        bool pos = false, neg = false;
        for (size_t i = 0; i < s.points.size(); ++i) {
            const auto& u = s.points[i];
            const auto& v = s.points[(i + 1) % s.points.size()];
            const double cross = (v.first - u.first) * (y - u.second) - (v.second - u.second) * (x - u.first);
            pos |= cross > 1e-9, neg |= cross < -1e-9;
        }
        return !(pos && neg);
    };
    // Alpha is opacity times 255: 0.55 gives 140 and 0.8 gives 204. In the overlap the disc adds
    // 0.8 and the ray 0.55 x 0.2 = 0.11, together 0.91, or 232. Its green is (0.8 x 232 + 0.11 x
    // 226) / 0.91, about 231.
    const struct {
        const char* name;
        double x, y;
        int r, g, b, a;  // -1: not in any piece
    } points[] = {
        {"a corner", 0.02, 0.02, -1, -1, -1, -1},
        {"the first ray, outside the disc", 0.9, 0.5, 0xFF, 0xE2, 0x7A, 140},  // 0.55
        {"the disc between two rays", 0.5 + 0.1 * std::cos(0.2), 0.5 + 0.1 * std::sin(0.2), 0xFF, 0xE8, 0x90, 204},
        // 0.8 over 0.55 is 0.91; the colour mostly the disc's.
        {"the disc over the first ray", 0.55, 0.5, 0xFF, 231, 140, 232},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        int in = 0;
        const FlatShape* hit = nullptr;
        for (const auto& s : shapes)
            if (inside(s, p.x, p.y)) ++in, hit = &s;
        if (p.a < 0) {
            EXPECT_EQ(in, 0);
            continue;
        }
        // An ASSERT, because hit is null when no piece holds the point. More than one piece would
        // blend the colours twice when drawn.
        ASSERT_EQ(in, 1);
        EXPECT_EQ(hit->a, p.a);
        // One step of difference is allowed for rounding in the mixed colour.
        EXPECT_TRUE(std::abs(hit->r - p.r) <= 1 && std::abs(hit->g - p.g) <= 1 && std::abs(hit->b - p.b) <= 1)
            << int(hit->r) << "," << int(hit->g) << "," << int(hit->b);
    }
}

TEST(FlatShapes, StylesComeFromTheShapeElseItsGroup) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 40 20">
<g fill="#f00" fill-opacity="0.5"><rect width="40" height="10"/><rect y="10" width="20" height="10" fill="#00ff00" fill-opacity="1"/>
<rect x="20" y="10" width="20" height="10" fill="none"/></g></svg>)";
    std::vector<FlatShape> shapes;
    ASSERT_TRUE(ParseFlatShapes(svg, shapes));
    ASSERT_EQ(shapes.size(), 2u) << "a shape filled with none is left out";
    // The first rect has no fill of its own and takes the group's red at 0.5 x 255 = 127.5,
    // rounded up to 128. The second overrides both colour and opacity.
    EXPECT_TRUE(shapes[0].r == 255 && shapes[0].g == 0 && shapes[0].a == 128);
    EXPECT_TRUE(shapes[1].g == 255 && shapes[1].r == 0 && shapes[1].a == 255);
    // In the picture's own 0..1 coordinates, through the view box.
    EXPECT_FLOAT_EQ(shapes[1].points[2].first, 0.5f);
    // The third point is the corner opposite the rect's origin: (20, 20) in a view box of 40 by 20
    // is (0.5, 1). The 20 by 10 size of the picture does not enter into it.
    EXPECT_FLOAT_EQ(shapes[1].points[2].second, 1.0f);
}

TEST(FlatShapes, AnythingElseIsLeftToTheRaster) {
    // Wraps a body in a root tag with a plain size, so that a case differs from a readable picture
    // in little more than the feature it names. The ~ in the raw strings is needed because bodies
    // such as rotate(10)" contain the characters that would end a plain one.
    auto svg = [](const std::string& body, const std::string& box = R"~(width="16" height="16")~") {
        return R"~(<svg xmlns="http://www.w3.org/2000/svg" )~" + box + ">" + body + "</svg>";
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a stroke", svg(R"~(<path d="M0 0 L16 0 L16 16 Z" fill="#000" stroke="#fff"/>)~")},
        {"a turned group", svg(R"~(<g transform="rotate(10)"><rect width="4" height="4"/></g>)~")},
        {"a group's opacity", svg(R"~(<g opacity="0.5"><rect width="4" height="4"/></g>)~")},
        {"a gradient", svg(R"~(<defs><linearGradient id="a"/></defs><rect width="4" height="4" fill="url(#a)"/>)~")},
        {"a curve", svg(R"~(<path d="M0 0 C4 4 8 8 16 0 Z"/>)~")},
        {"relative lines", svg(R"~(<path d="m0 0 l16 0 l0 16 z"/>)~")},
        {"two outlines in one path", svg(R"~(<path d="M0 0 L4 0 L4 4 Z M8 8 L12 8 L12 12 Z"/>)~")},
        {"a concave outline", svg(R"~(<path d="M0 0 L16 0 L8 4 L16 16 L0 16 Z"/>)~")},
        {"text", svg(R"~(<text x="0" y="8">A</text>)~")},
        {"rounded corners", svg(R"~(<rect width="4" height="4" rx="1"/>)~")},
        {"a view box of another shape", svg(R"~(<rect width="4" height="4"/>)~", R"~(width="16" height="16" viewBox="0 0 32 16")~")},
        {"no size at all", svg(R"~(<rect width="4" height="4"/>)~", "")},
        {"a colour by name", svg(R"~(<rect width="4" height="4" fill="red"/>)~")},
        {"nothing drawn", svg("")},
        {"not closed", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="4" height="4"/>)~"},
        {"something after it", svg(R"~(<rect width="4" height="4"/>)~") + "<rect/>"},
        {"not an SVG", "<html></html>"},
    };
    for (const auto& c : cases) {
        std::vector<FlatShape> shapes;
        EXPECT_FALSE(ParseFlatShapes(c.text, shapes)) << c.name;
        // A refusal is for the whole picture: shapes read before the offending element must not
        // remain, or a caller could draw half of it.
        EXPECT_TRUE(shapes.empty()) << c.name;
    }
}

// The shapes placed on a quad as a draw command gives it: the part of the picture the texture
// coordinates show, mapped onto the corners, each colour times the tint.
TEST(FlatShapes, LandOnTheQuadWhereThePictureWould) {
    // The picture's left half, red.
    FlatShape left;
    // In the picture's 0..1 coordinates, with the same corner order as the quad below: top left,
    // top right, bottom right, bottom left.
    left.points = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
    left.r = 255, left.a = 200;
    const std::vector<FlatShape> shapes{left};
    // A 100x50 quad turned by a quarter: its top edge runs down the screen.
    const float corners[4][2] = {{200, 100}, {200, 200}, {150, 200}, {150, 100}};
    const uint8_t tint[4] = {255, 255, 255, 128};
    struct Case {
        const char* name;
        float uv[4][2];
        // The part of the top edge that the red half should cover. Mirrored, u runs from 1 to 0,
        // so u below 0.5 falls on the second half. The middle half shows u from 0.25 to 0.75, and
        // red ends halfway. The right half shows no red, yet the call still succeeds.
        float coveredFrom, coveredTo;  // of the quad's top edge, 0..1
    } cases[] = {
        {"whole picture", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, 0.5f},
        {"mirrored", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, 0.5f, 1},
        {"its middle half", {{0.25f, 0}, {0.75f, 0}, {0.75f, 1}, {0.25f, 1}}, 0, 0.5f},
        {"its right half only", {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColouredVertex> out;
        ASSERT_TRUE(AppendShapeTriangles(shapes, corners, c.uv, tint, out));
        ASSERT_EQ(out.size() % 3, 0u);
        double area = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            area += std::fabs(double(out[i + 1].x - out[i].x) * (out[i + 2].y - out[i].y) -
                              double(out[i + 2].x - out[i].x) * (out[i + 1].y - out[i].y)) / 2;
            for (size_t k = i; k < i + 3; ++k) {
                // The quad is turned, so its top edge runs from y 100 to y 200 at x 200, and y
                // alone tells how far along it a vertex lies.
                const float along = (out[k].y - 100) / 100;  // down the quad's top edge
                EXPECT_GE(along, c.coveredFrom - 1e-4f);
                EXPECT_LE(along, c.coveredTo + 1e-4f);
                EXPECT_TRUE(out[k].x >= 150 - 1e-3f && out[k].x <= 200 + 1e-3f);
                EXPECT_TRUE(out[k].r == 255 && out[k].g == 0 && out[k].a == 100);  // 200 x 128 / 255
            }
        }
        // Catches what the bounds above cannot, such as missing or overlapping triangles: half of
        // the 100 by 50 quad must add up to 2500.
        EXPECT_NEAR(area, 100.0 * 50 * (c.coveredTo - c.coveredFrom), 0.01);
    }
    // A parallelogram needs its third corner at the second plus the fourth minus the first, here
    // (150, 200). With (150, 230) no single linear mapping fits all four corners, so the call
    // refuses and adds nothing.
    const float skewed[4][2] = {{200, 100}, {200, 200}, {150, 230}, {150, 100}};
    const float whole[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<ColouredVertex> out;
    EXPECT_FALSE(AppendShapeTriangles(shapes, skewed, whole, tint, out)) << "not a parallelogram";
    EXPECT_TRUE(out.empty());
}

// The loop's idle decision, frame by frame: '.' a quiet frame, 'd' one drawn, 'i' one with
// input; the expected state after each frame, 1 for idle.
TEST(IdlePacer, IdlesOnlyWhileNobodyTouchesAndTheScreenChangesSeldom) {
    struct Case {
        const char* what;
        const char* frames;
        const char* idle;
    };
    // With a pacer of 10, idling starts on the tenth frame of quiet. A lone drawn frame does not
    // end it, nor do two with a gap between them, but the second of two in a row does. Before
    // idling has begun, drawing every other frame is enough to hold it off. Input ends it at once,
    // and ten quiet frames must follow.
    const Case cases[] = {
        {"nothing changes", "............", "000000000111"},
        {"every frame drawn", "dddddddddddd", "000000000000"},
        {"every other frame drawn", "d.d.d.d.d.d.d.d.", "0000000000000000"},
        {"a new pose every tenth frame", "d.........d.........d.........", "000000000111111111111111111111"},
        {"six poses a second at the idle tick", "..........d.d..d.d..d.d..d", "00000000011111111111111111"},
        {"smooth movement starting while idle", "..........ddd", "0000000001100"},
        {"input while idle", "..........i..........", "000000000100000000001"},
    };
    for (const Case& c : cases) {
        // The pacer carries its state from frame to frame, so each case starts with a new one.
        platform::sdl::IdlePacer pacer(10);
        std::string got;
        // Called once a frame, in order, with whether there was input and whether the frame was
        // drawn; the answer is the state after that frame.
        for (const char* f = c.frames; *f; ++f) got += pacer.AfterFrame(*f == 'i', *f == 'd') ? '1' : '0';
        EXPECT_EQ(got, c.idle) << c.what;
    }
}
