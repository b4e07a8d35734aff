// Quads and pictures on real pixels.
#include <SDL.h>
#include <SDL_image.h>

#include "SdlTestSupport.h"

using namespace platform;
using namespace sdltest;

namespace {

// Full or zero in each channel, so a tint or a mix with white can be worked out in the head, and
// some tests below compare them exactly.
const Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0};

// Four quadrants: red top-left, blue top-right, green bottom-left, yellow bottom-right.
const char* kQuadrantSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<rect x="0" y="0" width="10" height="10" fill="#ff0000"/><rect x="10" y="0" width="10" height="10" fill="#0000ff"/>
<rect x="0" y="10" width="10" height="10" fill="#00ff00"/><rect x="10" y="10" width="10" height="10" fill="#ffff00"/>
</svg>)";

// The same four quadrants as kQuadrantSvg, 64 pixels square, so that one set of expected colours
// serves both the SVG and the PNG cases.
void WriteQuadrantPng(const fs::path& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Values are 0xAARRGGBB, matching the surface's format: x = 40, y = 10 is in the top
            // right and gets 0xFF0000FF, opaque blue.
            uint32_t c = y < 32 ? (x < 32 ? 0xFFFF0000u : 0xFF0000FFu) : (x < 32 ? 0xFF00FF00u : 0xFFFFFF00u);
            // Rows lie pitch bytes apart, which need not be 64 * 4, so the row is found in bytes
            // first and only then indexed as 32-bit pixels.
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = c;
        }
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

// Every pixel of the screen outside the given rectangles (grown by a pixel for edge
// smoothing) is the clear colour.
void ExpectOnlyInside(const Image& img, const std::vector<Rect>& rects, Rgb background) {
    // Strays are counted rather than asserted one by one, so a failure gives one line with its
    // extent instead of thousands.
    int stray = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool inside = false;
            // A quad from x = 40, 90 wide, covers pixels 40 to 129. The test lets 39 to 130 pass,
            // one pixel more on each side, which is why the upper bound is inclusive without a +
            // 1.
            for (auto& r : rects)
                inside |= x >= r.x - 1 && x <= r.xMax() && y >= r.y - 1 && y <= r.yMax();
            if (!inside && !Near(img.At(x, y), background, 2)) ++stray;
        }
    EXPECT_EQ(stray, 0);
}

class RenderTest : public SdlFixture {};

struct FlatCase {
    const char* name;
    Color color;
    Rgb expected;
};
// GoogleTest finds this by the argument's type and prints the case's name in messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second test base.
class FlatQuadTest : public RenderTest, public ::testing::WithParamInterface<FlatCase> {};

// The inside is checked one pixel in from each edge and the outside from one pixel beyond, so the
// edge pixels themselves may come out either way.
TEST_P(FlatQuadTest, FillsItsRectangleOnly) {
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    Rect r{40, 30, 90, 50};
    list.AddQuad(r, nullptr, GetParam().color);
    Image img = PresentAndShoot(list);
    ASSERT_EQ(img.width, 320);
    for (int y = int(r.y) + 1; y < int(r.yMax()) - 1; ++y)
        for (int x = int(r.x) + 1; x < int(r.xMax()) - 1; ++x)
            ASSERT_TRUE(Near(img.At(x, y), GetParam().expected, 2)) << x << "," << y << " " << img.At(x, y);
    ExpectOnlyInside(img, {r}, kWhite);
}

// Expected values are the colour times 255: 0.2, 0.4, 0.6 give 51, 102, 153. Half black over white
// is 127.5, and the tolerance of 2 takes either rounding. The invisible quad must leave the white
// clear colour inside its rectangle too.
INSTANTIATE_TEST_SUITE_P(Cases, FlatQuadTest,
                         ::testing::Values(FlatCase{"Opaque", {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153}},
                                           FlatCase{"HalfTransparentBlendsOverTheClear", {0, 0, 0, 0.5f}, {127, 127, 127}},
                                           FlatCase{"Invisible", {0, 0, 0, 0}, {255, 255, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UvCase {
    const char* name;
    const char* file;
    // Origin and size in picture units. A negative size mirrors: {1, 0, -1, 1} runs from the
    // picture's right edge at the quad's left to its left edge at the quad's right.
    Rect uv;
    // Named by place on the screen, not in the picture: a mirrored case therefore lists blue at
    // the top left.
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};
void PrintTo(const UvCase& c, std::ostream* os) { *os << c.name; }

class TexturedQuadTest : public RenderTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(TexturedQuadTest, ShowsTheImageTheWayTheUvSay) {
    const auto& c = GetParam();
    // Both files are written whichever case runs; the case's file name picks the one that is
    // loaded.
    WriteFile(dir / "quadrants.svg", kQuadrantSvg);
    WriteQuadrantPng(dir / "quadrants.png");
    Texture* tex = Load(c.file);
    ASSERT_GE(tex->backendId, 0);

    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    // The quad's middle is (100 + 60, 60 + 60) = (160, 120). The seam and quadrant checks below
    // use those two numbers directly, so they must change along with this rectangle.
    Rect r{100, 60, 120, 120};
    list.AddQuad(r, tex, {1, 1, 1, 1}, c.uv);
    Image img = PresentAndShoot(list);
    ASSERT_EQ(img.width, 320);

    // Each quadrant's colour all over it, leaving out a few pixels around the seams.
    const Rgb want[2][2] = {{c.topLeft, c.topRight}, {c.bottomLeft, c.bottomRight}};
    int wrong = 0;
    for (int y = int(r.y) + 1; y < int(r.yMax()) - 1; ++y)
        for (int x = int(r.x) + 1; x < int(r.xMax()) - 1; ++x) {
            // The 64-pixel PNG is enlarged 1.875 times here, so smoothing can mix neighbouring
            // quadrants for a pixel or two around the seams.
            if (std::abs(x - 160) <= 3 || std::abs(y - 120) <= 3) continue;
            // The comparisons serve as indices 0 or 1: pixel (130, 200) reads want[1][0], the
            // bottom left.
            if (!Near(img.At(x, y), want[y >= 120][x >= 160], 4)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    ExpectOnlyInside(img, {r}, kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturedQuadTest,
    ::testing::Values(UvCase{"Svg", "quadrants.svg", {0, 0, 1, 1}, kRed, kBlue, kGreen, kYellow},
                      UvCase{"SvgMirrored", "quadrants.svg", {1, 0, -1, 1}, kBlue, kRed, kYellow, kGreen},
                      UvCase{"SvgUpsideDown", "quadrants.svg", {0, 1, 1, -1}, kGreen, kYellow, kRed, kBlue},
                      UvCase{"Png", "quadrants.png", {0, 0, 1, 1}, kRed, kBlue, kGreen, kYellow},
                      UvCase{"PngMirrored", "quadrants.png", {1, 0, -1, 1}, kBlue, kRed, kYellow, kGreen},
                      // The left half of the image, stretched over the whole quad.
                      UvCase{"SvgLeftHalf", "quadrants.svg", {0, 0, 0.5f, 1}, kRed, kRed, kGreen, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures far larger than the screen are cut to it before they are drawn: the part on
// screen must stay where the whole picture puts it, mirrored or not, blended or copied.
struct LargeCase {
    const char* name;
    const char* file;
    Rect uv;
    // Opacity of the quad. The table keeps the pure colours, and the test mixes them with the
    // white background itself.
    float alpha;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};
void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeQuadTest : public RenderTest, public ::testing::WithParamInterface<LargeCase> {};

// Quadrants are told apart by where the picture's middle should fall on the screen. If cutting the
// quad shifted, scaled or mirrored the picture wrongly, colours would turn up on the wrong side of
// that point.
TEST_P(LargeQuadTest, ShowsThePartOnScreenWhereItBelongs) {
    const auto& c = GetParam();
    WriteFile(dir / "quadrants.svg", kQuadrantSvg);
    WriteQuadrantPng(dir / "quadrants.png");
    Texture* tex = Load(c.file);
    ASSERT_GE(tex->backendId, 0);
    // The image's middle, where its quadrants meet, off the screen's own middle.
    const float mx = 110, my = 85, half = 900;
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    // The quad runs from (-790, -590) to (1010, 760), 1800 by 1350, and passes all four screen
    // edges. The stretch differs across and down, so mixing up the two axes would show as well.
    list.AddQuad({mx - half, my - half * 0.75f, 2 * half, 1.5f * half}, tex, {1, 1, 1, c.alpha}, c.uv);
    Image img = PresentAndShoot(list);
    ASSERT_EQ(img.width, 320);
    auto over = [&](Rgb v) {  // blended over the white clear
        // At alpha 0.5 a channel of 255 stays 255 and one of 0 becomes 127.5, rounded to 128, so
        // red is expected as (255, 128, 128). At alpha 1 the colour is unchanged.
        auto mix = [&](int ch) { return int(std::lround(ch * c.alpha + 255 * (1 - c.alpha))); };
        return Rgb{mix(v.r), mix(v.g), mix(v.b)};
    };
    const Rgb want[2][2] = {{over(c.topLeft), over(c.topRight)}, {over(c.bottomLeft), over(c.bottomRight)}};
    // A texel spreads over some 28 pixels here, and smoothing blurs the seams by as much.
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Leaves out columns 78 to 142 and rows 53 to 117. Something of each quadrant remains,
            // from the screen's corners inwards.
            if (std::abs(x - mx) <= 32 || std::abs(y - my) <= 32) continue;
            if (!Near(img.At(x, y), want[y >= my][x >= mx], 4)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "top left " << img.At(5, 5) << ", bottom right " << img.At(315, 235);
}

// Turning both axes, as {1, 1, -1, -1} does, is half a turn: the colours swap along the diagonals,
// yellow with red and green with blue.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargeQuadTest,
    ::testing::Values(LargeCase{"Png", "quadrants.png", {0, 0, 1, 1}, 1, kRed, kBlue, kGreen, kYellow},
                      LargeCase{"PngMirrored", "quadrants.png", {1, 0, -1, 1}, 1, kBlue, kRed, kYellow, kGreen},
                      LargeCase{"PngUpsideDownHalfSeen", "quadrants.png", {0, 1, 1, -1}, 0.5f, kGreen, kYellow, kRed, kBlue},
                      LargeCase{"SvgHalfSeen", "quadrants.svg", {0, 0, 1, 1}, 0.5f, kRed, kBlue, kGreen, kYellow},
                      LargeCase{"SvgBothWays", "quadrants.svg", {1, 1, -1, -1}, 1, kYellow, kGreen, kBlue, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of one colour is drawn as a filled rectangle: tinted and faded as the picture
// would be, on its rectangle only, at any size.
TEST_F(RenderTest, AOneColourPictureFillsItsRectangleTintedAndFaded) {
    WriteFile(dir / "flat.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<rect width="16" height="16" fill="#ffffff"/></svg>)");
    Texture* tex = Load("flat.svg");
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    // White times the tint is pure blue; at half opacity over white, red and green come to 127.5
    // and blue stays 255.
    list.AddQuad({-9000, -7000, 9300, 7100}, tex, {0, 0, 1, 0.5f});  // ends at (300, 100)
    // The counter runs on for the backend's life, so only its growth counts. It is not compared
    // with an exact number, since a frame may be drawn once for the screen and again for the
    // screenshot.
    const uint64_t fillsBefore = backend->Stats().flatFills;
    Image img = PresentAndShoot(list);
    EXPECT_GT(backend->Stats().flatFills, fillsBefore) << "drawn as a fill";
    const Resolution raster = backend->TextureRasterSize(tex->backendId);
    EXPECT_LE(std::max(raster.width, raster.height), 64) << "a full raster, 2048 px, took longer than a frame";
    EXPECT_TRUE(Near(img.At(10, 10), {127, 127, 255}, 2)) << img.At(10, 10);
    // The samples are two pixels inside the corner at (300, 100), and those below two pixels
    // beyond its right and bottom edges.
    EXPECT_TRUE(Near(img.At(298, 98), {127, 127, 255}, 2)) << img.At(298, 98);
    EXPECT_EQ(img.At(302, 50), kWhite);
    EXPECT_EQ(img.At(50, 102), kWhite);
}

TEST_F(RenderTest, TintMultipliesTheTexture) {
    WriteFile(dir / "quadrants.svg", kQuadrantSvg);
    Texture* tex = Load("quadrants.svg");
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    list.AddQuad({100, 60, 120, 120}, tex, {1, 0.5f, 1, 1});
    Image img = PresentAndShoot(list);
    EXPECT_TRUE(Near(img.At(200, 170), {255, 128, 0}, 3)) << img.At(200, 170);  // yellow * (1, .5, 1)
    // Red has no green to lose, so the tint must leave this quadrant as it was; a tint that was
    // added or blended in instead would show here.
    EXPECT_TRUE(Near(img.At(120, 80), kRed, 3)) << img.At(120, 80);
}

TEST_F(RenderTest, LaterCommandsDrawOverEarlierOnes) {
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    list.AddQuad({10, 10, 100, 100}, nullptr, {1, 0, 0, 1});
    list.AddQuad({60, 60, 100, 100}, nullptr, {0, 0, 1, 1});
    Image img = PresentAndShoot(list);
    EXPECT_EQ(img.At(30, 30), kRed);
    // Only the pixels from 60 to 109 lie in both quads, and here the order decides; the other two
    // samples show that each quad was drawn at all.
    EXPECT_EQ(img.At(80, 80), kBlue);
    EXPECT_EQ(img.At(140, 140), kBlue);
}

// A screenshot three times the screen's size is the frame drawn anew at that size: pictures
// and text rasterised for it, not the screen's pixels stretched (which would make every
// 3 x 3 block of the picture one colour). The screen itself is left as it was.
TEST_F(RenderTest, AMagnifiedScreenshotIsDrawnAtThatSize) {
    WriteFile(dir / "disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<circle cx="8" cy="8" r="6.3" fill="#000000"/></svg>)");
    Texture* tex = Load("disc.svg");
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    list.AddQuad({60, 20, 100, 100}, tex, {1, 1, 1, 1});
    TextStyle st;
    st.fontSize = 14;
    st.padding = {4, 4, 2, 2};
    list.AddText({180, 40, 120, 40}, "Pairs", st);
    // Taken before the magnified shot, to be compared at the end with one taken after it.
    Image one = PresentAndShoot(list);
    const auto big = dir / "big.png";
    ASSERT_TRUE(backend->SaveScreenshotAt(big.string(), 3));
    Image three = ReadPng(big);
    ASSERT_EQ(three.width, 960);
    ASSERT_EQ(three.height, 720);
    // The disc's middle is (110, 70) on the screen, three times that here.
    EXPECT_TRUE(Near(three.At(330, 210), {0, 0, 0}, 8)) << "the disc's middle";
    EXPECT_EQ(three.At(30, 30), kWhite);
    int darkInText = 0;
    // The text's box, {180, 40, 120, 40}, times three: columns 540 to 899, rows 120 to 239.
    for (int y = 120; y < 240; ++y)
        for (int x = 540; x < 900; ++x) darkInText += three.At(x, y).r < 128;
    EXPECT_GT(darkInText, 200) << "the text, three times as large";
    int mixedBlocks = 0;
    for (int by = 0; by < 240; ++by)
        for (int bx = 0; bx < 320; ++bx) {
            // The block's top left pixel, in an image 960 wide. Its other pixels are compared with
            // it; a frame merely stretched without smoothing would give no mixed block at all.
            const uint32_t first = three.argb[size_t(by * 3) * 960 + size_t(bx * 3)];
            bool mixed = false;
            for (int y = 0; y < 3 && !mixed; ++y)
                for (int x = 0; x < 3 && !mixed; ++x) mixed = three.argb[size_t(by * 3 + y) * 960 + size_t(bx * 3 + x)] != first;
            mixedBlocks += mixed;
        }
    EXPECT_GT(mixedBlocks, 100) << "edges finer than the screen's pixels";
    // The screen is drawn as before, its pictures rasterised for its own size again.
    EXPECT_EQ(Shot().argb, one.argb) << "the screen's own picture is unchanged";
}

// A disc drawn at 200 px from a 16 px SVG: its edge follows the true circle, as it would not
// if the 16 px picture were merely enlarged.
TEST_F(RenderTest, SvgIsSharpAtTheSizeShown) {
    WriteFile(dir / "disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<circle cx="8" cy="8" r="6.3" fill="#000000"/></svg>)");
    Texture* tex = Load("disc.svg");
    ASSERT_EQ(tex->width, 16);
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    Rect r{60, 20, 200, 200};
    list.AddQuad(r, tex, {1, 1, 1, 1});
    Image img = PresentAndShoot(list);
    // The quad's middle, and the SVG's radius at the scale drawn: 6.3 * 12.5 = 78.75 pixels.
    const float cx = 160, cy = 120, radius = 6.3f * 200 / 16;
    int wrong = 0;
    for (int y = 20; y < 220; ++y)
        for (int x = 60; x < 260; ++x) {
            // Measured from the pixel's centre, hence the half; from its corner the disc would
            // seem shifted up and left.
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Pixels between 76.25 and 81.25 from the middle are not judged, which leaves room for
            // smoothing. One pixel of a 16-pixel raster would cover 12.5 here, so an enlarged one
            // would blur or step well past that band.
            if (d < radius - 2.5f && !Near(img.At(x, y), {0, 0, 0}, 40)) ++wrong;
            if (d > radius + 2.5f && !Near(img.At(x, y), kWhite, 40)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(backend->TextureRasterSize(tex->backendId), (Resolution{200, 200}));
}

// How big the raster of a 16x16 SVG ends up after drawing it at a sequence of sizes.
struct RasterCase {
    const char* name;
    // All frames of a case use one texture and one backend, so each size meets the raster the
    // earlier frames left behind.
    std::vector<float> quadSizes;  // square quads, one frame each
    // Frames count from 0, so -1 matches none and the window keeps its size.
    int shrinkWindowBefore;        // index of the frame before which the window shrinks, or -1
    Rect uv;
    int expected;                  // raster side
};
void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class SvgRasterTest : public RenderTest, public ::testing::WithParamInterface<RasterCase> {};

// Nothing is read back from the screen: the backend reports the raster's size, and the frames are
// there only to make it choose one.
TEST_P(SvgRasterTest, RasterisesAgainOnlyWhenWorthIt) {
    const auto& c = GetParam();
    // Two colours: a picture of one colour needs no larger raster, ever.
    WriteFile(dir / "square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
<rect width="16" height="16" fill="#336699"/><rect width="8" height="8" fill="#996633"/></svg>)");
    Texture* tex = Load("square.svg");
    EXPECT_EQ(backend->TextureRasterSize(tex->backendId), (Resolution{0, 0})) << "nothing is rasterised before it is drawn";
    for (size_t i = 0; i < c.quadSizes.size(); ++i) {
        // Quads getting smaller do not bring a smaller raster by themselves; a window made smaller
        // does, at the next draw. The two cases with sizes 200 and 60 differ in this call alone.
        if (int(i) == c.shrinkWindowBefore) backend->SetResolution(200, 150, false);
        DrawList list;
        list.AddQuad({0, 0, c.quadSizes[i], c.quadSizes[i]}, tex, {1, 1, 1, 1}, c.uv);
        backend->Present(list);
    }
    Resolution got = backend->TextureRasterSize(tex->backendId);
    EXPECT_NEAR(got.width, c.expected, 1);
    EXPECT_NEAR(got.height, c.expected, 1);
}

// Growth from 200 to 240, 1.2 times, keeps the raster and growth to 300, 1.5 times, replaces it,
// so the limit may move between those without failing here. A 100-pixel quad showing half the
// picture each way needs 100 / 0.5 = 200 for the whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgRasterTest,
    ::testing::Values(RasterCase{"DrawnAtItsOwnSize", {16}, -1, {0, 0, 1, 1}, 16},
                      RasterCase{"Grows", {200}, -1, {0, 0, 1, 1}, 200},
                      RasterCase{"SmallGrowthKeepsTheRaster", {200, 240}, -1, {0, 0, 1, 1}, 200},
                      RasterCase{"LargeGrowthRasterisesAgain", {200, 300}, -1, {0, 0, 1, 1}, 300},
                      RasterCase{"ShrinkingAloneKeepsTheRaster", {200, 60}, -1, {0, 0, 1, 1}, 200},
                      RasterCase{"ShrinksAfterTheWindowDid", {200, 60}, 1, {0, 0, 1, 1}, 60},
                      RasterCase{"PartOfTheImageNeedsTheWholeImageLarger", {100}, -1, {0, 0, 0.5f, 0.5f}, 200},
                      RasterCase{"CappedAt2048", {5000}, -1, {0, 0, 1, 1}, 2048}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    const char* file;
    // made.png is empty here as well, but it is a real picture: the test draws that one itself,
    // going by its name.
    std::string bytes;  // empty: don't write the file
    int width, height;  // -1: must fail
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTextureTest : public RenderTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTextureTest, ReportsTheIntrinsicSize) {
    const auto& c = GetParam();
    if (!c.bytes.empty()) WriteFile(dir / c.file, c.bytes);
    if (std::string(c.file) == "made.png") WriteQuadrantPng(dir / c.file);
    TextureInfo info = backend->LoadTexture((dir / c.file).string());
    // A failed load is told by its id alone; the reported size is not looked at.
    if (c.width < 0) {
        EXPECT_EQ(info.id, -1);
        return;
    }
    EXPECT_GE(info.id, 0);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
}

// The size comes from the width and height attributes, or from the viewBox where those are absent.
// Text in a file named .png must fail just as it does in one named .svg.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTextureTest,
    ::testing::Values(
        LoadCase{"SvgAttributes", "a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="24"><rect width="5" height="5"/></svg>)", 36, 24},
        LoadCase{"SvgViewBox", "b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 72 48"><rect width="5" height="5"/></svg>)", 72, 48},
        LoadCase{"Png", "made.png", "", 64, 64},
        LoadCase{"BrokenSvg", "c.svg", "this is not a picture", -1, -1},
        LoadCase{"TextNamedPng", "d.png", "this is not a picture", -1, -1},
        LoadCase{"MissingFile", "nothing-here.svg", "", -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, AnUnchangedFrameIsNotDrawnAgain) {
    DrawList a;
    a.AddQuad({10, 10, 50, 50}, nullptr, {1, 0, 0, 1});
    // Starts as a copy, so the two frames differ by one added quad and nothing else.
    DrawList b = a;
    b.AddQuad({100, 10, 50, 50}, nullptr, {0, 1, 0, 1});

    backend->Present(a);
    backend->Present(a);
    EXPECT_EQ(backend->Stats().framesDrawn, 1u);
    EXPECT_EQ(backend->Stats().framesSkipped, 1u);
    backend->Present(b);
    EXPECT_EQ(backend->Stats().framesDrawn, 2u);
    // A resized window needs the same frame drawn again.
    backend->SetResolution(300, 200, false);
    // The very list that is on screen already: only the new resolution can make this count as
    // drawn.
    backend->Present(b);
    EXPECT_EQ(backend->Stats().framesDrawn, 3u);
    // The screenshot shows the frame on screen even though the last Present was skipped.
    backend->Present(b);
    Image img = Shot();
    ASSERT_EQ(img.width, 300);
    // This point lies in the green quad, which only the second list has, so a shot of the first
    // frame would fail here.
    EXPECT_EQ(img.At(120, 30), kGreen);
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFailsAndSaysSo) {
    platform::Log::SetStderr(false);
    // Empties the captured log, so that the count below covers this test's messages alone.
    platform::Log::ClearCapture();
    backend->Present(DrawList{});
    EXPECT_FALSE(backend->SaveScreenshot((dir / "no-such-folder" / "x.png").string()));
    // Exactly one line: silence and a repeated complaint both fail.
    EXPECT_EQ(platform::Log::CountContaining("Screenshot", platform::LogLevel::Error), 1);
    platform::Log::SetStderr(true);
}

}  // namespace

// The browser makes its first screen over several short frames, a few pictures each, and
// shows it once all are in; later screens, and the desktop from the start, rasterise all their
// pictures at once.
struct FirstScreenCase {
    const char* name;
    // Time allowed for rasterising in each frame until the first screen is complete; 0 sets no
    // limit.
    double rasterMs;
    int framesToComplete;
};
void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.name; }

// Stands apart from the shared fixture, since the time allowed is an option given when the backend
// is created; the test makes its own backend and folder.
class FirstScreenTest : public ::testing::TestWithParam<FirstScreenCase> {};

TEST_P(FirstScreenTest, ComesPictureByPictureThenWhole) {
    UseTestDrivers();
    Log::SetStderr(false);
    fs::path dir = MakeTempDir();
    SdlOptions o;
    o.width = 320;
    o.height = 240;
    o.firstScreenRasterMs = GetParam().rasterMs;
    std::string error;
    auto b = SdlBackend::Create(o, error);
    ASSERT_TRUE(b) << error;
    const char* colours[] = {"#ff0000", "#0000ff", "#00ff00", "#ffff00", "#000000"};
    // Draw commands refer to a texture by its address, so each is allocated on its own; held by
    // value, they would move when the vector grows.
    std::vector<std::unique_ptr<Texture>> textures;
    for (int i = 0; i < 5; ++i) {
        auto name = "p" + std::to_string(i) + ".svg";
        WriteFile(dir / name, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill=")") +
                                  colours[i] + R"("/></svg>)");
        auto info = b->LoadTexture((dir / name).string());
        ASSERT_GE(info.id, 0);
        auto t = std::make_unique<Texture>();
        t->path = name, t->width = info.width, t->height = info.height, t->backendId = info.id;
        textures.push_back(std::move(t));
    }
    DrawList first;
    first.clearColor = {1, 1, 1, 1};
    for (int i = 0; i < 3; ++i) first.AddQuad({10.f + 100.f * float(i), 10, 80, 80}, textures[size_t(i)].get(), {1, 1, 1, 1});
    int frames = 0;
    // The limit of ten frames ends the loop if the first screen never completes; the checks after
    // it then fail instead of the test hanging.
    while (!b->FirstScreenComplete() && frames < 10) {
        b->Present(first);  // the same frame each time: it must not count as already on screen
        ++frames;
        if (GetParam().rasterMs > 0) {
            // The count runs on over frames: 1 after the first, 2 after the second, 3 after the
            // third.
            EXPECT_EQ(b->Stats().svgRasters, uint64_t(frames)) << "one picture a frame";
        }
    }
    EXPECT_TRUE(b->FirstScreenComplete());
    EXPECT_EQ(frames, GetParam().framesToComplete);
    // Five pictures are loaded but three are drawn: the other two cost no raster until a frame
    // shows them.
    EXPECT_EQ(b->Stats().svgRasters, 3u);
    const uint64_t drawn = b->Stats().framesDrawn;
    b->Present(first);
    EXPECT_EQ(b->Stats().framesDrawn, drawn) << "complete and on screen: not drawn again";
    ASSERT_TRUE(b->SaveScreenshot((dir / "shot.png").string()));
    Image img = ReadPng(dir / "shot.png");
    EXPECT_EQ(img.At(50, 50), kRed);
    EXPECT_EQ(img.At(150, 50), kBlue);
    EXPECT_EQ(img.At(250, 50), kGreen);

    DrawList next = first;
    next.AddQuad({10, 120, 80, 80}, textures[3].get(), {1, 1, 1, 1});
    next.AddQuad({110, 120, 80, 80}, textures[4].get(), {1, 1, 1, 1});
    b->Present(next);
    // The same tiny allowance still applies to this backend in the second case, yet a single
    // Present takes the count from 3 to 5.
    EXPECT_EQ(b->Stats().svgRasters, 5u) << "after the first screen, all at once";
    b.reset();
    fs::remove_all(dir);
}

// With 1e-9 ms any raster overruns the allowance, yet each frame still makes one, so three
// pictures need three frames; without a limit, one frame does.
INSTANTIATE_TEST_SUITE_P(Cases, FirstScreenTest,
                         ::testing::Values(FirstScreenCase{"AllAtOnce", 0, 1}, FirstScreenCase{"OneAFrame", 1e-9, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
