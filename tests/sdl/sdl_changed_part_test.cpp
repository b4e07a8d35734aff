// A frame that changes a small part of the screen is drawn and shown only there, on the
// software renderer: the window must come out exactly as if the whole frame had been drawn.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "SdlTestSupport.h"
#include "TestEngine.h"
#include "game/GameMemory.h"
#include "platform/Prefs.h"
#include "platform/backends/sdl/SdlChangedArea.h"

using namespace platform;
using namespace sdltest;

namespace {

// A picture whose every texel differs from its neighbours, so that a stretch sampled a texel
// off shows.
void WriteCheckPng(const fs::path& p) {
    WritePng(p, 23, 17, [](int x, int y) {
        return uint32_t(0x90 + (x % 3) * 0x30) << 24 | uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8 |
               uint32_t(((x + y) % 2) * 0xFF);
    });
}

std::vector<uint32_t> Shown(SdlBackend& b) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(b.ReadShown(px, w, h));
    for (auto& p : px) p &= 0xFFFFFFu;  // the top byte is not shown
    return px;
}

// How many pixels differ, and where the first one is.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "different sizes";
    size_t n = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) first = n++ ? first : i;
    if (!n) return "";
    return std::to_string(n) + " pixels differ, the first at (" + std::to_string(first % size_t(width)) + ", " +
           std::to_string(first / size_t(width)) + ")";
}

// Draws the frame whole, as a screenshot without a kept frame does, and gives what is shown.
std::vector<uint32_t> DrawnWhole(SdlBackend& b, const fs::path& dir) {
    const uint64_t before = b.Stats().screenshotsRedrawn;
    EXPECT_TRUE(b.SaveScreenshot((dir / "whole.png").string()));
    EXPECT_EQ(b.Stats().screenshotsRedrawn, before + 1);
    return Shown(b);
}

TEST(ChangedArea, TheOldAndNewPlacesOfWhatChangedOnly) {
    DrawList a;
    a.AddQuad({10, 10, 20, 20}, nullptr, {1, 0, 0, 1});
    a.AddQuad({100, 100, 20, 20}, nullptr, {0, 1, 0, 1});
    a.AddQuad({200, 10, 20, 20}, nullptr, {0, 0, 1, 1});
    auto place = [](const DrawCommand& c) { return sdl::QuadBox(c); };
    using Boxes = std::vector<sdl::PixelBox>;
    EXPECT_EQ(sdl::ChangedArea(a, a, 320, 240, place), Boxes{});

    DrawList moved = a;  // the middle one moves a little: one box around both of its places
    moved.commands[1].corners[0].x += 5, moved.commands[1].corners[1].x += 5;
    moved.commands[1].corners[2].x += 5, moved.commands[1].corners[3].x += 5;
    EXPECT_EQ(sdl::ChangedArea(a, moved, 320, 240, place), (Boxes{{98, 98, 127, 122}}));

    DrawList two = a;  // two far apart: two boxes
    two.commands[0].color = {1, 1, 0, 1};
    two.commands[2].color = {1, 1, 0, 1};
    EXPECT_EQ(sdl::ChangedArea(a, two, 320, 240, place), (Boxes{{8, 8, 32, 32}, {198, 8, 222, 32}}));
    EXPECT_EQ(sdl::ChangedArea(a, two, 320, 240, place, 1), (Boxes{{8, 8, 222, 32}})) << "more than allowed: one box";

    DrawList fewer = a;  // one gone from the middle
    fewer.commands.erase(fewer.commands.begin() + 1);
    EXPECT_EQ(sdl::ChangedArea(a, fewer, 320, 240, place), (Boxes{{98, 98, 122, 122}}));

    DrawList added = a;  // one more at the end: only it
    added.AddQuad({50, 150, 10, 10}, nullptr, {0, 0, 0, 0.5f});
    EXPECT_EQ(sdl::ChangedArea(a, added, 320, 240, place), (Boxes{{48, 148, 62, 162}}));

    DrawList over = a;  // the second moves onto the first, which changes too: merged, never overlapping
    over.commands[0].color = {1, 1, 0, 1};
    for (auto& p : over.commands[1].corners) p = p - Vector2{75, 75};
    auto boxes = sdl::ChangedArea(a, over, 320, 240, place);
    std::sort(boxes.begin(), boxes.end(), [](auto& l, auto& r) { return l.x0 < r.x0; });
    EXPECT_EQ(boxes, (Boxes{{8, 8, 47, 47}, {98, 98, 122, 122}}));

    DrawList off = a;  // off the screen: cut to it
    off.commands[2].corners[1].x = off.commands[2].corners[2].x = 900;
    EXPECT_EQ(sdl::ChangedArea(a, off, 320, 240, place), (Boxes{{198, 8, 320, 32}}));

    DrawList cleared = a;
    cleared.clearColor = {0, 0, 0, 1};
    EXPECT_EQ(sdl::ChangedArea(a, cleared, 320, 240, place), (Boxes{{0, 0, 320, 240}}));
}

class ChangedPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDrivers();
        Log::SetStderr(false);
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        WriteFile(dir / "sky.svg", kSkySvg);
        WriteFile(dir / "round.svg", kRoundSvg);
        WriteCheckPng(dir / "check.png");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// A screen of every kind of drawing, and one small thing moving across it: over stretched,
// shrunk, mirrored, turned and faded pictures, text, a shade and the screen's edge.
TEST_F(ChangedPartTest, ADrawnPartMatchesTheWholeFrameToTheBit) {
    SdlOptions o;
    o.width = 320;
    o.height = 240;
    std::string error;
    auto backend = SdlBackend::Create(o, error);
    ASSERT_TRUE(backend) << error;
    std::vector<std::unique_ptr<Texture>> textures;
    auto load = [&](const char* file) {
        auto info = backend->LoadTexture((dir / file).string());
        EXPECT_GE(info.id, 0) << file;
        auto t = std::make_unique<Texture>();
        t->width = info.width, t->height = info.height, t->backendId = info.id;
        textures.push_back(std::move(t));
        return textures.back().get();
    };
    Texture* sky = load("sky.svg");
    Texture* round = load("round.svg");
    Texture* check = load("check.png");

    auto scene = [&](Rect sprite, Color spriteColour, const std::string& label) {
        DrawList list;
        list.clearColor = {0.9f, 0.2f, 0.6f, 1};
        list.AddQuad({-13.5f, -7.25f, 351.f, 260.5f}, sky, {1, 1, 1, 1});  // stretched past every edge
        list.AddQuad({30.3f, 20.7f, 101.9f, 77.4f}, check, {1, 1, 1, 1});  // stretched, see-through
        list.AddQuad({150, 20, 17, 13}, check, {1, 1, 1, 1});                // shrunk
        list.AddQuad({180.5f, 30.25f, 90.f, 60.f}, check, {1, 1, 1, 1}, {1, 0, -1, 1});  // mirrored
        list.AddQuad({40, 120, 70, 50}, check, {1, 0.6f, 0.5f, 0.7f});        // tinted and faded
        list.AddQuad({250, 150, 120, 110}, check, {1, 1, 1, 1});              // off the edge
        DrawCommand turned;
        turned.texture = check;
        turned.color = {1, 1, 1, 1};
        const Vector2 c{170, 170};
        const float a = 0.5236f, hw = 45, hh = 30;
        const Vector2 ax{std::cos(a) * hw, std::sin(a) * hw}, ay{-std::sin(a) * hh, std::cos(a) * hh};
        turned.corners[0] = c - ax - ay, turned.corners[1] = c + ax - ay;
        turned.corners[2] = c + ax + ay, turned.corners[3] = c - ax + ay;
        list.commands.push_back(turned);
        TextStyle style;
        style.fontSize = 22;
        style.color = {0.1f, 0.1f, 0.3f, 1};
        style.alignment = TextAnchor::MiddleCenter;
        list.AddText({120, 100, 80, 30}, label, style);
        list.AddQuad(sprite, round, spriteColour);
        list.AddQuad({0, 200, 320, 40}, nullptr, {0, 0, 0, 0.25f});  // a shade over the bottom
        return list;
    };
    struct Case {
        const char* what;
        Rect from, to;
        Color colour;
        std::string label;
    };
    const Color plain{1, 1, 1, 1};
    const Case cases[] = {
        {"across the stretched picture's edge", {20, 40, 24, 24}, {26.5f, 47.25f, 24, 24}, plain, "12"},
        {"across the mirrored picture's edge", {170, 60, 20, 20}, {262.3f, 70.6f, 20, 20}, plain, "12"},
        {"over the turned picture", {150, 150, 30, 30}, {160.5f, 165.5f, 30, 30}, plain, "12"},
        {"into the shade and off the bottom", {100, 190, 30, 30}, {104, 225, 30, 30}, plain, "12"},
        {"off the right edge", {290, 100, 40, 40}, {300.7f, 101, 40, 40}, plain, "12"},
        {"fading, in place", {60, 130, 30, 30}, {60, 130, 30, 30}, {1, 1, 1, 0.4f}, "12"},
        {"the text only", {60, 130, 30, 30}, {60, 130, 30, 30}, plain, "13"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        backend->Present(scene(k.from, plain, "12"));
        const std::vector<uint32_t> before = DrawnWhole(*backend, dir);
        const uint64_t parts = backend->Stats().framesDrawnInPart;
        backend->Present(scene(k.to, k.colour, k.label));
        ASSERT_EQ(backend->Stats().framesDrawnInPart, parts + 1) << "not drawn in part";
        const std::vector<uint32_t> part = Shown(*backend);
        EXPECT_NE(part, before) << "nothing changed on screen";
        EXPECT_EQ(Differences(part, DrawnWhole(*backend, dir), 320), "");
    }

    // Most of the screen changing is drawn whole.
    const uint64_t parts = backend->Stats().framesDrawnInPart;
    backend->Present(scene({10, 10, 250, 200}, plain, "12"));
    EXPECT_EQ(backend->Stats().framesDrawnInPart, parts);
}

// The real game left alone for a while, the pony breathing and the timer counting: every frame
// drawn in part shows what the whole frame would.
TEST_F(ChangedPartTest, AnUntouchedGameShowsWhatWholeFramesWould) {
    SdlOptions o;
    o.width = 1280;
    o.height = 800;
    std::string error;
    auto backend = SdlBackend::Create(o, error);
    ASSERT_TRUE(backend) << error;
    auto engine = pairs::test::StartTestEngine(*backend, dir / "data");
    engine->prefs().SetInt("has_set_language", 1);
    pairs::GameMemory::numCards = 12;
    pairs::GameMemory::numColumns = 4;
    ASSERT_TRUE(engine->LoadScene("GameMemoryCards"));
    for (int i = 0; i < 180; ++i) engine->Step(1.f / 60);  // the faces turn down
    int compared = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        const uint64_t parts = backend->Stats().framesDrawnInPart;
        engine->Step(1.f / 60);
        if (backend->Stats().framesDrawnInPart == parts) continue;
        ++compared;
        const std::vector<uint32_t> part = Shown(*backend);
        const std::string diff = Differences(part, DrawnWhole(*backend, dir), 1280);
        ASSERT_EQ(diff, "") << "frame " << i;
    }
    // The timer alone changes twelve times; the breath adds more.
    EXPECT_GE(compared, 12);
    EXPECT_LT(backend->Stats().pixelsDrawnInPart / uint64_t(compared), uint64_t(1280 * 800 / 5))
        << "the parts drawn are not small";
}

}  // namespace
