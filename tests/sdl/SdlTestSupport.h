#pragma once
// A real SDL backend on the offscreen driver with the software renderer and the dummy sound
// driver: pixels are real and the same on every machine. Screens are checked by saving a
// screenshot and reading the PNG back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace sdltest {

namespace fs = std::filesystem;

// Running the binary by hand should behave as under ctest.
inline void UseTestDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Keep the software renderer's window surface in memory rather than in a GL texture:
    // the same pixels, without loading Mesa (whose unloading looks like leaks to LSan).
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

inline fs::path MakeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "sdl-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? fs::path(made) : fs::path();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Two small pictures the drawing tests share: a sky that is opaque all over (a gradient, a sun
// and a hill with soft edges), and a ball on nothing, whose corners and rim are see-through.
inline const char* const kSkySvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a7bd5"/>
<stop offset="1" stop-color="#f4fae0"/></linearGradient></defs>
<rect x="0" y="0" width="40" height="30" fill="url(#g)"/><circle cx="30" cy="8" r="5" fill="#ffdd44"/>
<ellipse cx="12" cy="30" rx="20" ry="9" fill="#3c9a3c"/></svg>)svg";
inline const char* const kRoundSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<circle cx="10" cy="10" r="9" fill="#c02050" fill-opacity="0.8"/></svg>)";

// A w x h PNG whose pixel (x, y) is argb(x, y), as 0xAARRGGBB.
template <class Argb>
void WritePng(const fs::path& p, int w, int h, Argb argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = argb(x, y);
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}
inline bool Near(Rgb a, Rgb b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    Rgb At(int x, int y) const {
        uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
};

inline Image ReadPng(const fs::path& p) {
    Image img;
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s) return img;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return img;
    img.width = c->w;
    img.height = c->h;
    img.argb.resize(size_t(c->w) * size_t(c->h));
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&img.argb[size_t(y) * size_t(c->w)], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return img;
}

// A mono 16-bit WAV of a quiet tone.
inline void WriteWav(const fs::path& p, float seconds, int rate = 44100) {
    int n = int(seconds * float(rate));
    std::string d;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { d.push_back(char(v & 0xFF)); d.push_back(char(v >> 8)); };
    d += "RIFF";
    u32(uint32_t(36 + n * 2));
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    d += "data";
    u32(uint32_t(n * 2));
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(3000 * std::sin(float(i) * 0.06f))));
    WriteFile(p, d);
}

// One backend per test: SDL state (missing glyphs, channels, window size) starts fresh.
class SdlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDrivers();
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        platform::SdlOptions o;
        o.width = 320;
        o.height = 240;
        std::string error;
        backend = platform::SdlBackend::Create(o, error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        backend.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Image Shot() {
        auto p = dir / ("shot" + std::to_string(shots++) + ".png");
        EXPECT_TRUE(backend->SaveScreenshot(p.string()));
        return ReadPng(p);
    }
    Image PresentAndShoot(const platform::DrawList& list) {
        backend->Present(list);
        return Shot();
    }
    // An engine texture handle for a loaded file, as the engine would make it.
    platform::Texture* Load(const std::string& file) {
        auto info = backend->LoadTexture((dir / file).string());
        auto t = std::make_unique<platform::Texture>();
        t->path = file;
        t->width = info.width;
        t->height = info.height;
        t->backendId = info.id;
        textures.push_back(std::move(t));
        return textures.back().get();
    }

    fs::path dir;
    std::unique_ptr<platform::SdlBackend> backend;
    std::vector<std::unique_ptr<platform::Texture>> textures;
    int shots = 0;
};

}  // namespace sdltest
