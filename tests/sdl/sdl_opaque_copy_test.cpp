// Opaque pictures are copied rather than blended: the screen must not change by a single bit.
#include <SDL.h>
#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "platform/backends/sdl/SdlTextures.h"

using namespace platform;
using namespace sdltest;

namespace {

void WriteOpaquePng(const fs::path& p) {
    WritePng(p, 64, 48, [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t((x ^ y) * 3); });
}

// Opaque but for a see-through last column (rim = 'c') or last row ('r'), as a picture
// rasterised a fraction of a pixel larger than its drawing comes out.
void WriteRimPng(const fs::path& p, char rim) {
    WritePng(p, 40, 30, [rim](int x, int y) {
        bool edge = rim == 'c' ? x == 40 - 1 : y == 30 - 1;
        return (edge ? 0x60000000u : 0xFF000000u) | uint32_t(200 - x * 3) << 16 | uint32_t(60 + y * 4) << 8 | 0x40u;
    });
}

struct Drawn {
    Image image;
    SdlStats stats;
};

// Draws the same screen of opaque and see-through pictures, plain, tinted, faded, mirrored,
// turned, cut and off the edge, in a backend of its own.
Drawn DrawScene(const fs::path& dir, bool copyOpaque, const fs::path& cache = {}) {
    UseTestDrivers();
    SdlOptions o;
    o.width = 320;
    o.height = 240;
    o.copyOpaquePictures = copyOpaque;
    o.rasterCacheDir = cache.string();
    std::string error;
    auto backend = SdlBackend::Create(o, error);
    EXPECT_TRUE(backend) << error;
    if (!backend) return {};
    std::vector<std::unique_ptr<Texture>> textures;
    auto load = [&](const char* file) {
        auto info = backend->LoadTexture((dir / file).string());
        EXPECT_GE(info.id, 0) << file;
        auto t = std::make_unique<Texture>();
        t->width = info.width;
        t->height = info.height;
        t->backendId = info.id;
        textures.push_back(std::move(t));
        return textures.back().get();
    };
    Texture* sky = load("sky.svg");
    Texture* round = load("round.svg");
    Texture* photo = load("photo.png");
    Texture* rimRight = load("rim-right.png");
    Texture* rimBelow = load("rim-below.png");

    DrawList list;
    list.clearColor = {0.9f, 0.2f, 0.6f, 1};
    list.AddQuad({0, 0, 320, 240}, sky, {1, 1, 1, 1});             // stretched over the screen
    list.AddQuad({10, 10, 50, 40}, photo, {1, 1, 1, 1});           // shrunk
    list.AddQuad({70, 10, 40, 40}, photo, {1, 1, 1, 1}, {1, 1, -1, -1});  // mirrored both ways
    list.AddQuad({120, 20, 80, 80}, round, {1, 1, 1, 1});          // see-through
    list.AddQuad({200, 20, 80, 60}, sky, {1, 1, 1, 0.5f});         // faded
    list.AddQuad({20, 120, 60, 60}, sky, {1, 0.5f, 0.5f, 1});      // tinted
    list.AddQuad({100, 130, 90, 60}, sky, {1, 1, 1, 1}, {0, 0, 0.5f, 1});  // its left half
    list.AddQuad({280, 200, 100, 100}, sky, {1, 1, 1, 1});         // partly off screen
    list.AddQuad({150.5f, 170.25f, 33.3f, 21.7f}, sky, {1, 1, 1, 1});  // between pixels
    DrawCommand turned;  // a quarter of a turn less 30 degrees: drawn as triangles
    turned.texture = sky;
    turned.color = {1, 1, 1, 1};
    const Vector2 c{240, 160};
    const float a = 0.5236f, hw = 40, hh = 25;
    const Vector2 ax{std::cos(a) * hw, std::sin(a) * hw}, ay{-std::sin(a) * hh, std::cos(a) * hh};
    turned.corners[0] = c - ax - ay;
    turned.corners[1] = c + ax - ay;
    turned.corners[2] = c + ax + ay;
    turned.corners[3] = c - ax + ay;
    list.commands.push_back(turned);
    // The see-through rims: copied where they fall off the screen, blended where they show.
    list.AddQuad({290, 100, 60, 30}, rimRight, {1, 1, 1, 1});      // half off the right edge
    list.AddQuad({100, 215, 40, 45}, rimBelow, {1, 1, 1, 1});      // its lower half off the bottom
    list.AddQuad({280, 140, 40, 30}, rimRight, {1, 1, 1, 1});      // its rim on the last column
    list.AddQuad({20, 190, 40, 30}, rimBelow, {1, 1, 1, 1});       // wholly on screen
    list.AddQuad({295, 60, 50, 30}, rimRight, {1, 1, 1, 1}, {1, 0, -1, 1});  // mirrored: the rim shows
    list.AddQuad({60, 60, 200, 120}, nullptr, {0, 0, 0, 0.25f});   // a shade over it all

    backend->Present(list);
    auto shot = dir / (std::string("shot-") + (copyOpaque ? "copied" : "blended") + std::to_string(::rand()) + ".png");
    EXPECT_TRUE(backend->SaveScreenshot(shot.string()));
    return {ReadPng(shot), backend->Stats()};
}

class OpaqueCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        WriteFile(dir / "sky.svg", kSkySvg);
        WriteFile(dir / "round.svg", kRoundSvg);
        WriteOpaquePng(dir / "photo.png");
        WriteRimPng(dir / "rim-right.png", 'c');
        WriteRimPng(dir / "rim-below.png", 'r');
        platform::Log::SetStderr(false);
    }
    void TearDown() override {
        platform::Log::SetStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// The plain, mirrored, cut, off-edge, in-between and turned draws of the two opaque pictures
// and the two draws with their rims off screen; the see-through, faded and tinted ones and
// those whose rim shows stay blended. Each frame is drawn twice: once to present it, once for
// the screenshot.
constexpr uint64_t kCopiesPerScene = 2 * (7 + 2);

TEST_F(OpaqueCopyTest, TheScreenIsTheSameToTheBitWhetherOpaquePicturesAreCopiedOrBlended) {
    Drawn blended = DrawScene(dir, false);
    ASSERT_EQ(blended.image.width, 320);
    EXPECT_EQ(blended.stats.opaqueCopies, 0u);
    // Not a blank screen: the blue sky covers the clear colour.
    Rgb corner = blended.image.At(2, 2);
    EXPECT_TRUE(corner.b > 200 && corner.r < 150) << corner;

    struct Case {
        const char* name;
        bool cache;
    };
    fs::path cache = dir / "cache";
    // Without a cache; with an empty one (rasterised, then stored); with the rasters it kept.
    for (Case c : {Case{"no cache", false}, Case{"empty cache", true}, Case{"warm cache", true}}) {
        SCOPED_TRACE(c.name);
        Drawn copied = DrawScene(dir, true, c.cache ? cache : fs::path());
        ASSERT_EQ(copied.image.width, 320);
        EXPECT_EQ(copied.stats.opaqueCopies, kCopiesPerScene);
        if (std::string(c.name) == "warm cache") {
            EXPECT_GT(copied.stats.rasterCacheHits, 0u);
        }
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if ((copied.image.argb[size_t(y * 320 + x)] & 0xFFFFFF) != (blended.image.argb[size_t(y * 320 + x)] & 0xFFFFFF)) {
                    if (differ++ == 0) firstX = x, firstY = y;
                }
        EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY << ": " << copied.image.At(firstX, firstY)
                             << " against " << blended.image.At(firstX, firstY);
    }
}

// Surfaces built by hand, each with a way to get the answer wrong: the opaque area, and
// whether the picture is one colour all over.
TEST(OpaqueAreaTest, LooksAtEveryPixelsAlphaAndNothingElse) {
    struct Odd {
        int x, y;
        Uint32 value;
    };
    struct Case {
        const char* name;
        Uint32 format;
        int pitch;         // 0: SDL's own
        Uint32 fill;       // every pixel but the odd ones
        std::vector<Odd> odd;
        bool colourKey;
        Resolution want;   // of the 7x5 surface
        bool flat;
    };
    const Uint32 kOpaque = 0xFF336699, kClear = 0x00336699, kAlmost = 0xFE336699;
    const Case cases[] = {
        {"every pixel opaque", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {}, false, {7, 5}, true},
        {"the first pixel clear", SDL_PIXELFORMAT_ARGB8888, 0, kOpaque, {{0, 0, kClear}}, false, {0, 0}, false},
        {"one pixel in the middle almost opaque", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {{3, 2, kAlmost}}, false, {0, 0}, false},
        {"the last column almost opaque", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque,
         {{6, 0, kAlmost}, {6, 2, kAlmost}, {6, 4, kClear}}, false, {6, 5}, false},
        {"the last row clear", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {{0, 4, kClear}, {6, 4, kClear}}, false, {7, 4}, false},
        {"the last corner only: the larger of the two", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {{6, 4, kClear}}, false, {6, 5}, false},
        {"the last column and the last row", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {{6, 1, kClear}, {2, 4, kClear}}, false, {6, 4}, false},
        {"the last column and a pixel beside it", SDL_PIXELFORMAT_ABGR8888, 0, kOpaque, {{6, 1, kClear}, {5, 1, kClear}}, false, {0, 0}, false},
        {"see-through padding after each row", SDL_PIXELFORMAT_ABGR8888, 7 * 4 + 12, kOpaque, {}, false, {7, 5}, true},
        {"no alpha channel, unused byte zero", SDL_PIXELFORMAT_RGB888, 0, kClear, {}, false, {7, 5}, true},
        {"no alpha channel but a colour key", SDL_PIXELFORMAT_RGB888, 0, kClear, {}, true, {0, 0}, false},
        {"a palette", SDL_PIXELFORMAT_INDEX8, 0, 0, {}, false, {0, 0}, false},
        {"one colour but for the last pixel's blue", SDL_PIXELFORMAT_ARGB8888, 0, kOpaque, {{6, 4, 0xFF336698}}, false, {7, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 7, h = 5;
        int bpp = SDL_BITSPERPIXEL(c.format);
        int pitch = c.pitch ? c.pitch : (w * SDL_BYTESPERPIXEL(c.format) + 3) / 4 * 4;
        std::vector<uint8_t> pixels(size_t(pitch * h), 0);  // padding stays zero: clear, were it pixels
        if (bpp == 32)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Uint32 v = c.fill;
                    for (const Odd& o : c.odd)
                        if (o.x == x && o.y == y) v = o.value;
                    std::memcpy(&pixels[size_t(y * pitch + x * 4)], &v, 4);
                }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, bpp, pitch, c.format);
        ASSERT_TRUE(s) << SDL_GetError();
        if (c.colourKey) SDL_SetColorKey(s, SDL_TRUE, 0x00336699);
        Resolution got = sdl::OpaqueArea(s);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        EXPECT_EQ(sdl::AllOpaque(s), c.want.width == w && c.want.height == h);
        SDL_Color colour{};
        EXPECT_EQ(sdl::FlatColour(s, colour), c.flat);
        // Read through the format: ABGR keeps red in the low byte. The 24-bit case's pixels are
        // left zero by the loop above.
        const SDL_Color want = c.format == SDL_PIXELFORMAT_ABGR8888 ? SDL_Color{0x99, 0x66, 0x33, 0xFF} : SDL_Color{0, 0, 0, 0xFF};
        if (c.flat) {
            EXPECT_TRUE(colour.r == want.r && colour.g == want.g && colour.b == want.b && colour.a == want.a)
                << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << "," << int(colour.a);
        }
        SDL_FreeSurface(s);
    }
    EXPECT_FALSE(sdl::AllOpaque(nullptr));
}

}  // namespace
