// The picture library is loaded only when a picture is not in the raster cache, and a game
// without it still runs.
#include <SDL.h>
#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "platform/Engine.h"
#include "platform/backends/sdl/SdlTextures.h"

using namespace platform;
using namespace sdltest;

namespace {

// Draws an SVG and a PNG through real backends, with the picture library present or replaced by a
// name that cannot be loaded, then compares pixels, counters and log messages. An SVG with a size
// loads without the library and needs it when first rasterised, unless the raster cache already
// holds the picture; a PNG needs it at load. Each DrawPictures call creates its own backend, so
// two calls given the same cache folder act like two starts of a game. The fixture clears the
// captured log once per test, so message counts cover all backends made in that test.
const std::string kMissing = "libcastle-pairs-no-such-picture-library.so.0";

const char* kStripesSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">
<rect width="30" height="20" fill="#2050c0"/><rect y="7" width="30" height="6" fill="#f0c020"/></svg>)";

struct Drawn {
    Image image;
    SdlStats stats;
    int svgId = -1, pngId = -1;
};

// One backend with the given library and cache: an SVG and a PNG on a white screen.
Drawn DrawPictures(const fs::path& dir, const std::string& library, const fs::path& cache) {
    SdlOptions o;
    o.width = 160;
    o.height = 120;
    o.imageLibrary = library;
    o.rasterCacheDir = cache.string();
    std::string error;
    auto backend = SdlBackend::Create(o, error);
    EXPECT_TRUE(backend) << error;
    // EXPECT does not leave the function, so this return does; the ids stay -1 and callers assert
    // on the image width before they read pixels.
    if (!backend) return {};
    Drawn run;
    // The draw list is given pointers to these, so both must live until the last Present.
    Texture svg, png;
    svg.backendId = run.svgId = backend->LoadTexture((dir / "stripes.svg").string()).id;
    png.backendId = run.pngId = backend->LoadTexture((dir / "dot.png").string()).id;
    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    list.AddQuad({10, 10, 90, 60}, &svg, {1, 1, 1, 1});
    list.AddQuad({110, 80, 32, 32}, &png, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) {  // the same frame again: nothing new is tried
        // A frame equal to the last one is skipped, so green goes 1, 0.99, 0.98 to make all three
        // count as drawn. The screenshot shows the last: 0.98 * 255 is about 250.
        list.clearColor.g = 1 - 0.01f * float(i);
        backend->Present(list);
    }
    auto shot = dir / ("shot-" + std::to_string(::rand()) + ".png");
    EXPECT_TRUE(backend->SaveScreenshot(shot.string()));
    run.image = ReadPng(shot);
    run.stats = backend->Stats();
    return run;
}

class PictureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDrivers();
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        WriteFile(dir / "stripes.svg", kStripesSvg);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFC02020);
        IMG_SavePNG(s, (dir / "dot.png").string().c_str());
        SDL_FreeSurface(s);
        Log::SetStderr(false);
        // Messages left by an earlier test would otherwise be counted by Complaints.
        Log::ClearCapture();
    }
    void TearDown() override {
        Log::SetStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Matches the logged text word for word, so rewording that message means changing this too.
    static int Complaints() { return Log::CountContaining("Pictures cannot be drawn: " + kMissing + " could not be loaded", LogLevel::Error); }
    fs::path dir;
};

TEST_F(PictureLibraryTest, RastersKeptInTheCacheAreShownWithoutIt) {
    fs::path cache = dir / "cache";
    Drawn with = DrawPictures(dir, sdl::TextureStore::kImageLibrary, cache);
    ASSERT_EQ(with.image.width, 160);
    ASSERT_GE(with.pngId, 0);
    EXPECT_EQ(with.stats.svgRasters, 1u);
    EXPECT_TRUE(Near(with.image.At(50, 20), {0x20, 0x50, 0xc0})) << with.image.At(50, 20);

    Drawn without = DrawPictures(dir, kMissing, cache);
    ASSERT_EQ(without.image.width, 160);
    // One hit for three frames: the raster is fetched once and then reused by the running backend.
    EXPECT_EQ(without.stats.rasterCacheHits, 1u);
    EXPECT_EQ(without.stats.svgRasters, 0u);
    // The SVG is the same to the pixel; the PNG has no raster to keep, so it fails to load.
    EXPECT_LT(without.pngId, 0);
    // The SVG quad covers x 10 to 99 and the PNG quad starts at 110, so comparing columns 0 to 99
    // takes in the whole SVG and leaves out the PNG, which differs.
    int differ = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 100; ++x) differ += !(without.image.At(x, y) == with.image.At(x, y));
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(Complaints(), 1) << "the PNG needed the library";
}

TEST_F(PictureLibraryTest, WithoutItAndWithoutACacheTheScreenIsDrawnWithoutThePicturesAndSaysWhyOnce) {
    Drawn run = DrawPictures(dir, kMissing, {});
    ASSERT_EQ(run.image.width, 160);
    EXPECT_GE(run.svgId, 0) << "an SVG with a size loads; it is rasterised when drawn";
    EXPECT_LT(run.pngId, 0);
    EXPECT_EQ(run.stats.svgRasters, 0u);
    EXPECT_EQ(run.stats.framesDrawn, 3u);
    EXPECT_TRUE(Near(run.image.At(50, 20), {255, 255 - 5, 255})) << "nothing drawn where the SVG goes";
    // Both the PNG load and the SVG raster needed the library, yet the failure is reported once.
    EXPECT_EQ(Complaints(), 1);
    // Tried once, not again on every frame.
    EXPECT_EQ(Log::CountContaining("Could not rasterise " + (dir / "stripes.svg").string(), LogLevel::Warning), 1);
}

TEST_F(PictureLibraryTest, WithoutItTheStartScreenStillRuns) {
    SdlOptions o;
    o.width = 320;
    o.height = 240;
    o.imageLibrary = kMissing;
    std::string error;
    auto backend = SdlBackend::Create(o, error);
    ASSERT_TRUE(backend) << error;
    {
        EngineOptions eo;
        eo.assetDirs = {PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};
        eo.dataDir = dir / "data";
        // The engine works on the backend by reference, so the inner block ends its life first.
        Engine engine(*backend, eo);
        ASSERT_TRUE(engine.LoadScene("StartScreen"));
        for (int i = 0; i < 5; ++i) engine.Step(1.f / 60);
        EXPECT_GT(backend->Stats().framesDrawn, 0u);
        EXPECT_EQ(backend->Stats().svgRasters, 0u);
        EXPECT_EQ(Complaints(), 1);
    }
}

}  // namespace
