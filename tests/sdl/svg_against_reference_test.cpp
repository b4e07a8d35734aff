// Every SVG picture we draw ourselves, rasterised by the game's SVG loader and by a second,
// independent renderer (rsvg-convert, from librsvg): the two must look alike. A feature our
// loader draws differently (a gradient given in fractions of the bounding box came out in
// its last colour) shows up here as a visible difference, before a player sees it.
#include <cstdio>
#include <cstdlib>

#include "SdlTestSupport.h"

namespace {

using namespace sdltest;

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // premultiplied onto white, so that transparent areas agree
};

Pixels OntoWhite(SDL_Surface* s) {
    Pixels p;
    if (!s) return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) return p;
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(size_t(p.w) * size_t(p.h) * 3);
    for (int y = 0; y < c->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            const uint8_t* px = row + x * 4;
            float a = float(px[3]) / 255.f;
            for (int k = 0; k < 3; ++k)
                p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 3 + size_t(k)] =
                    uint8_t(float(px[k]) * a + 255.f * (1 - a) + 0.5f);
        }
    }
    SDL_FreeSurface(c);
    return p;
}

// Size of the SVG as rasterised for the check: its own proportions, 256 pixels on the long side.
void CheckSize(const std::string& bytes, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "SVG") : nullptr;
    w = h = 0;
    if (!s) return;
    const float k = 256.f / float(std::max(s->w, s->h));
    w = std::max(1, int(float(s->w) * k + 0.5f));
    h = std::max(1, int(float(s->h) * k + 0.5f));
    SDL_FreeSurface(s);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SvgAgainstReference, EveryPictureOfOursLooksTheSameInBothRenderers) {
    UseTestDrivers();
    ASSERT_EQ(std::system("command -v rsvg-convert > /dev/null"), 0)
        << "rsvg-convert is missing: scripts/setup.sh installs librsvg2-bin";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    fs::path dir = MakeTempDir();
    int checked = 0;
    for (auto& entry : fs::directory_iterator(fs::path(PAIRS_SOURCE_DIR) / "assets" / "textures")) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = ReadAll(entry.path());
        int w = 0, h = 0;
        CheckSize(bytes, w, h);
        ASSERT_GT(w, 0) << "our loader cannot read it";

        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        SDL_Surface* ours = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        Pixels a = OntoWhite(ours);
        SDL_FreeSurface(ours);

        const fs::path png = dir / (name + ".png");
        const std::string cmd = "rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " -o '" +
                                png.string() + "' '" + entry.path().string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        SDL_Surface* ref = IMG_Load(png.string().c_str());
        Pixels b = OntoWhite(ref);
        SDL_FreeSurface(ref);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);

        // Edges are anti-aliased a little differently by the two; a wrong colour over an area
        // is not. Count pixels that differ clearly, and the mean difference.
        size_t clear = 0;
        double total = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 3) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + size_t(k)]) - int(b.rgba[i + size_t(k)])));
            total += d;
            if (d > 40) ++clear;
        }
        const double pixels = double(a.w) * double(a.h);
        const double clearShare = double(clear) / pixels, mean = total / pixels;
        EXPECT_LT(clearShare, 0.02) << "pixels that differ clearly: " << clearShare * 100 << " %";
        EXPECT_LT(mean, 4.0) << "mean difference per pixel";
        ++checked;
    }
    EXPECT_GT(checked, 40);
    fs::remove_all(dir);
    SDL_Quit();
}

}  // namespace
