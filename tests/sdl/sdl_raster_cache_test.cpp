// Rasterised pictures kept between runs: a second backend draws the same pixels from the
// cache without rasterising; a changed picture, another size or a damaged entry rasterise again.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/backends/sdl/SdlRasterCache.h"

namespace {

using namespace sdltest;
using platform::sdl::RasterCache;

const char* kRed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#ff0000"/></svg>)";
const char* kBlue = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#0000ff"/></svg>)";

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
    return out;
}

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDrivers();
        platform::Log::SetStderr(false);
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        cache = dir / "cache";
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        platform::SdlStats stats;
        Rgb centre;
    };
    // One run of a backend: the picture drawn in a size x size square (or size x height),
    // one frame, its pixels.
    Run Draw(const std::string& svg, int size, const fs::path& cacheFolder, int height = 0) {
        WriteFile(dir / "pic.svg", svg);
        platform::SdlOptions o;
        o.width = 160;
        o.height = 120;
        o.rasterCacheDir = cacheFolder;
        std::string error;
        auto b = platform::SdlBackend::Create(o, error);
        EXPECT_TRUE(b) << error;
        if (!b) return {};
        auto info = b->LoadTexture((dir / "pic.svg").string());
        platform::Texture tex;
        tex.width = info.width;
        tex.height = info.height;
        tex.backendId = info.id;
        platform::DrawList list;
        list.clearColor = {1, 1, 1, 1};
        list.AddQuad({10, 10, float(size), float(height ? height : size)}, &tex, {1, 1, 1, 1});
        b->Present(list);
        if (!height) {
            EXPECT_EQ(b->TextureRasterSize(info.id), (platform::Resolution{size, size}));
        }
        auto shot = dir / "shot.png";
        EXPECT_TRUE(b->SaveScreenshot(shot.string()));
        // The middle of the quad, or the nearest pixel on screen to it.
        Run r{b->Stats(), ReadPng(shot).At(std::min(10 + size / 2, o.width - 1), std::min(10 + size / 2, o.height - 1))};
        return r;
    }
    fs::path dir, cache;
};

TEST_F(RasterCacheTest, ASecondRunDrawsFromTheCache) {
    Run first = Draw(kRed, 80, cache);
    EXPECT_EQ(first.stats.svgRasters, 1u);
    EXPECT_EQ(first.stats.rasterCacheHits, 0u);
    EXPECT_TRUE(Near(first.centre, {255, 0, 0})) << first.centre;
    ASSERT_EQ(Entries(cache).size(), 1u);

    Run second = Draw(kRed, 80, cache);
    EXPECT_EQ(second.stats.svgRasters, 0u) << "nothing rasterised on a second start";
    EXPECT_EQ(second.stats.rasterCacheHits, 1u);
    EXPECT_EQ(second.centre, first.centre);
}

// A picture drawn large is tried small first (to find one of a single colour); one of two
// colours kept from an earlier run at its full size must be read as it is, with no trial
// raster: that rasterised the SVG on every warm start.
TEST_F(RasterCacheTest, ALargePictureKeptAtFullSizeNeedsNoTrialOnTheNextRun) {
    const char* halves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#ff0000"/><rect width="20" height="10" fill="#0000ff"/></svg>)";
    Run first = Draw(halves, 1100, cache, 1100);
    EXPECT_EQ(first.stats.svgProbes, 1u) << "large and not yet known: tried small";
    EXPECT_EQ(first.stats.svgRasters, 1u);

    Run second = Draw(halves, 1100, cache, 1100);
    EXPECT_EQ(second.stats.svgProbes, 0u);
    EXPECT_EQ(second.stats.svgRasters, 0u);
    EXPECT_EQ(second.stats.rasterCacheHits, 1u);
    EXPECT_TRUE(Near(second.centre, {0, 0, 255})) << second.centre;

    // One of a single colour is kept only small; it is still found on the next run.
    Draw(kRed, 1100, cache, 1100);
    Run flat = Draw(kRed, 1100, cache, 1100);
    EXPECT_EQ(flat.stats.svgProbes, 0u);
    EXPECT_EQ(flat.stats.svgRasters, 0u);
    EXPECT_EQ(flat.stats.rasterCacheHits, 1u);
    EXPECT_TRUE(Near(flat.centre, {255, 0, 0})) << flat.centre;
}

// The loader keeps a picture's shape, so a raster can come out a pixel off the size asked
// for; it must still be found under the size asked for on the next start.
TEST_F(RasterCacheTest, ARasterThatCameOutOffTheAskedSizeIsFoundAgain) {
    struct Case {
        const char* svg;
        int width, height;  // of the quad it is drawn in
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="150"><rect width="100" height="150" fill="#ff0000"/></svg>)", 29, 43},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10"><rect width="30" height="10" fill="#ff0000"/></svg>)", 61, 20},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#ff0000"/></svg>)", 80, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        fs::remove_all(cache);
        Run first = Draw(c.svg, c.width, cache, c.height);
        EXPECT_EQ(first.stats.svgRasters, 1u);
        Run second = Draw(c.svg, c.width, cache, c.height);
        EXPECT_EQ(second.stats.svgRasters, 0u) << "rasterised again on a second start";
        EXPECT_EQ(second.stats.rasterCacheHits, 1u);
        EXPECT_EQ(second.centre, first.centre);
        EXPECT_EQ(Entries(cache).size(), 1u) << "one entry, not one per start";
    }
}

TEST_F(RasterCacheTest, WhatMissesTheCache) {
    struct Case {
        const char* name;
        std::function<void()> between;  // done to the cache between a first run of red at 80 and the second
        const char* svg;
        int size;
        Rgb colour;
    };
    auto damage = [&](std::function<void(std::string&)> change) {
        for (auto& p : Entries(cache)) {
            std::ifstream in(p, std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), {}};
            in.close();
            change(bytes);
            WriteFile(p, bytes);
        }
    };
    const Case cases[] = {
        {"a changed picture", [] {}, kBlue, 80, {0, 0, 255}},
        {"another size", [] {}, kRed, 60, {255, 0, 0}},
        {"a flipped pixel byte", [&] { damage([](std::string& b) { b[b.size() - 100] ^= 0x55; }); }, kRed, 80, {255, 0, 0}},
        {"an entry cut short", [&] { damage([](std::string& b) { b.resize(b.size() / 2); }); }, kRed, 80, {255, 0, 0}},
        {"a damaged header", [&] { damage([](std::string& b) { b[0] = 'X'; }); }, kRed, 80, {255, 0, 0}},
        {"an empty entry", [&] { damage([](std::string& b) { b.clear(); }); }, kRed, 80, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache);
        Draw(kRed, 80, cache);
        c.between();
        Run again = Draw(c.svg, c.size, cache);
        EXPECT_EQ(again.stats.svgRasters, 1u);
        EXPECT_EQ(again.stats.rasterCacheHits, 0u);
        EXPECT_TRUE(Near(again.centre, c.colour)) << again.centre;
        // What was drawn afresh is stored afresh and serves the next run.
        Run third = Draw(c.svg, c.size, cache);
        EXPECT_EQ(third.stats.rasterCacheHits, 1u);
        EXPECT_EQ(third.stats.svgRasters, 0u);
        EXPECT_EQ(third.centre, again.centre);
    }
}

TEST_F(RasterCacheTest, WithoutAFolderNothingIsKept) {
    Draw(kRed, 80, {});
    Run again = Draw(kRed, 80, {});
    EXPECT_EQ(again.stats.svgRasters, 1u);
    EXPECT_EQ(again.stats.rasterCacheHits, 0u);
    EXPECT_TRUE(Entries(dir).size() == 2u) << "only the picture and the screenshot";
}

// The folder is kept to a size by dropping the entries used least recently.
TEST_F(RasterCacheTest, PruningDropsTheLeastRecentlyUsed) {
    RasterCache c(cache);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    auto now = fs::file_time_type::clock::now();
    for (uint64_t key = 0; key < 5; ++key) {
        c.Store(key, 10, 10, s);
        fs::last_write_time(c.EntryPath(key, 10, 10), now - std::chrono::hours(10 - key));  // 0 is the oldest
    }
    uint64_t entryBytes = fs::file_size(c.EntryPath(0, 10, 10));
    SDL_Surface* hit = c.Find(0, 10, 10);  // the oldest is used again
    ASSERT_TRUE(hit);
    RasterCache::Release(hit);
    SDL_FreeSurface(s);

    c.Prune(2 * entryBytes);
    std::vector<bool> kept;
    for (uint64_t key = 0; key < 5; ++key) kept.push_back(fs::exists(c.EntryPath(key, 10, 10)));
    EXPECT_EQ(kept, (std::vector<bool>{true, false, false, false, true}));
    c.Prune(100 * entryBytes);
    EXPECT_EQ(Entries(cache).size(), 2u) << "under the limit nothing goes";
    RasterCache(dir / "absent").Prune(0);  // no folder: nothing to do, no failure
}

// Whatever else is found under an entry's name is not read (a FIFO must not hang the start, a
// link must not lead outside the cache) and goes, with one line, so that the picture can be
// stored there again.
TEST_F(RasterCacheTest, SomethingElseUnderAnEntrysNameIsRemoved) {
    RasterCache c(cache);
    fs::create_directories(cache);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    // A good entry kept outside the cache, for the link to point at.
    RasterCache elsewhere(dir / "elsewhere");
    elsewhere.Store(7, 10, 10, s);
    const fs::path outside = elsewhere.EntryPath(7, 10, 10);
    ASSERT_TRUE(fs::is_regular_file(outside));
    const auto outsideBytes = fs::file_size(outside);

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"a folder with a file in it",
         [](const fs::path& p) {
             fs::create_directories(p);
             WriteFile(p / "inside", "x");
         },
         "a folder"},
        {"a link to an entry outside the cache", [&](const fs::path& p) { fs::create_symlink(outside, p); }, "a link"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path entry = c.EntryPath(7, 10, 10);
        k.plant(entry);
        platform::Log::ClearCapture();
        EXPECT_EQ(c.Find(7, 10, 10), nullptr) << "not a cached picture";
        EXPECT_EQ(platform::Log::CountContaining(k.logged, platform::LogLevel::Warning), 1);
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry, ec))) << "removed";
        // The picture can be kept there again.
        c.Store(7, 10, 10, s);
        SDL_Surface* hit = c.Find(7, 10, 10);
        EXPECT_TRUE(hit);
        if (hit) RasterCache::Release(hit);
        fs::remove(entry);
    }
    EXPECT_TRUE(fs::is_regular_file(outside)) << "the link's target is left alone";
    EXPECT_EQ(fs::file_size(outside), outsideBytes);
    SDL_FreeSurface(s);
}

// A header is checked against the file's length before anything is allocated: a short file
// claiming the largest picture must not cost a gigabyte.
TEST_F(RasterCacheTest, AHeaderClaimingMoreThanTheFileHoldsAllocatesNothing) {
    RasterCache c(cache);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    c.Store(9, 10, 10, s);
    SDL_FreeSurface(s);
    const fs::path entry = c.EntryPath(9, 10, 10);
    std::ifstream in(entry, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // The header's layout: magic, hash, asked size, then width, height and pitch.
    const uint32_t side = 16384, pitch = side * 4;
    ASSERT_GT(bytes.size(), 40u);
    std::memcpy(&bytes[24], &side, 4);
    std::memcpy(&bytes[28], &side, 4);
    std::memcpy(&bytes[32], &pitch, 4);
    WriteFile(entry, bytes);

    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(c.Find(9, 10, 10), nullptr);
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024) << "peak grew by " << (after.ru_maxrss - before.ru_maxrss)
                                                               << " KiB";
    EXPECT_FALSE(fs::exists(entry)) << "the damaged entry is deleted";
}

// Links planted at every temporary name an entry could be written to are never followed:
// the file they point at stays as it was and every entry is a file of the cache's own.
TEST_F(RasterCacheTest, LinksAtTemporaryNamesAreNotFollowed) {
    RasterCache c(cache);
    fs::create_directories(cache);
    const fs::path victim = dir / "victim.txt";
    WriteFile(victim, "keep me");
    for (uint64_t key = 0; key < 4; ++key) {
        const std::string entry = c.EntryPath(key, 10, 10).string();
        for (int n = 0; n < 400; ++n)
            fs::create_symlink(victim, entry + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    for (uint64_t key = 0; key < 4; ++key) c.Store(key, 10, 10, s);
    SDL_FreeSurface(s);
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    for (uint64_t key = 0; key < 4; ++key) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.EntryPath(key, 10, 10))));
        SDL_Surface* hit = c.Find(key, 10, 10);
        EXPECT_TRUE(hit);
        if (hit) RasterCache::Release(hit);
    }
}

}  // namespace
