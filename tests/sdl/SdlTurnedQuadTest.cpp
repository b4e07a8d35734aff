// Large turned quads through the real software renderer. It works texture coordinates out in
// 32-bit integers; a quad this size with a texture this size overflowed them, read from the
// wrong place or outside the texture, and could crash (the confetti's star burst at full HD
// did). The backend cuts such quads into pieces it can draw, and the pieces must not show: no
// gaps, no doubled edges.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "SdlTestSupport.h"

using namespace platform;
using namespace sdltest;

namespace {

// Four quadrants, so that a pixel read from the wrong place shows: red top-left, blue
// top-right, green bottom-left, yellow bottom-right.
void WriteQuadrantPng(const fs::path& p, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    int half = size / 2;
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFF00u};
    for (int q = 0; q < 4; ++q) {
        SDL_Rect r{(q % 2) * half, (q / 2) * half, half, half};
        SDL_FillRect(s, &r, colours[q]);
    }
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

struct TurnedCase {
    const char* name;
    float side;          // pixels
    float degrees;       // turn about the screen's centre
    Vector2 offset;      // of the quad's centre from the screen's centre
};
void PrintTo(const TurnedCase& c, std::ostream* os) { *os << c.name; }

class TurnedQuadTest : public SdlFixture, public ::testing::WithParamInterface<TurnedCase> {};

TEST_P(TurnedQuadTest, ShowsEachPartOfTheImageWhereItBelongs) {
    const auto& c = GetParam();
    WriteQuadrantPng(dir / "quadrants.png", 1024);
    Texture* tex = Load("quadrants.png");
    ASSERT_GE(tex->backendId, 0);

    DrawList list;
    list.clearColor = {1, 1, 1, 1};
    DrawCommand q;
    q.texture = tex;
    q.color = {1, 1, 1, 0.5f};  // half see-through: a doubled edge would show darker, a gap white
    const float a = c.degrees * std::numbers::pi_v<float> / 180, h = c.side / 2, ca = std::cos(a), sa = std::sin(a);
    const Vector2 centre{160 + c.offset.x, 120 + c.offset.y};
    const Vector2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int k = 0; k < 4; ++k) q.corners[k] = {centre.x + local[k].x * ca - local[k].y * sa, centre.y + local[k].x * sa + local[k].y * ca};
    list.commands.push_back(q);

    Image img = PresentAndShoot(list);
    ASSERT_EQ(img.width, 320);
    // Half of each quadrant's colour over the white screen.
    const Rgb want[2][2] = {{{255, 127, 127}, {127, 127, 255}}, {{127, 255, 127}, {255, 255, 127}}};
    // The renderer places a piece's texture by whole texels at its corners, so a cut corner may
    // be a texel off: leave out two texels (and a pixel) on each side of the image's seams.
    const float seam = std::max(3.0f, 2 * c.side / 1024 + 1);
    int wrong = 0, checked = 0;
    std::string first;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The pixel's centre in the quad's own frame, from its top-left corner.
            float dx = float(x) + 0.5f - centre.x, dy = float(y) + 0.5f - centre.y;
            float lx = dx * ca + dy * sa + h, ly = -dx * sa + dy * ca + h;
            if (std::fabs(lx - h) < seam || std::fabs(ly - h) < seam) continue;
            ++checked;
            Rgb expected = want[ly > h][lx > h];
            if (!Near(img.At(x, y), expected, 3) && wrong++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + " is " + ::testing::PrintToString(img.At(x, y)) +
                        ", not " + ::testing::PrintToString(expected);
        }
    EXPECT_GT(checked, 320 * 200);
    EXPECT_EQ(wrong, 0) << first;
}

// Each quad covers the whole 320x240 screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnedQuadTest,
    ::testing::Values(TurnedCase{"Turned1Degree", 1600, 1, {0, 0}}, TurnedCase{"Turned30Degrees", 1600, 30, {0, 0}},
                      TurnedCase{"Turned45Degrees", 1600, 45, {0, 0}}, TurnedCase{"Turned80Degrees", 3000, 80, {0, 0}},
                      // Mostly off screen, with its corners thousands of pixels away.
                      TurnedCase{"FarOffCentre", 20000, 20, {9000, -3000}},
                      TurnedCase{"CornersAMillionPixelsAway", 2000000, 20, {600000, -200000}},
                      // Small enough to be drawn whole: the usual path.
                      TurnedCase{"JustCoveringTheScreen", 420, 3, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
