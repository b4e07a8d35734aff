// A large turned picture made only of flat shapes is drawn as those shapes on the software
// renderer: it must look as its raster would, wherever and however it is turned.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "SdlTestSupport.h"

using namespace platform;
using namespace sdltest;

namespace {

struct ShapesCase {
    const char* name;
    float side, degrees;
    Vector2 offset;  // of the quad's centre from the screen's
    Rect uv;
};
void PrintTo(const ShapesCase& c, std::ostream* os) { *os << c.name; }

// The same quad drawn by a backend that draws shapes and by one that never does.
class FlatShapesTest : public ::testing::TestWithParam<ShapesCase> {
protected:
    Image Draw(bool shapes, uint64_t& shapesDrawn) {
        UseTestDrivers();
        fs::path dir = MakeTempDir();
        SdlOptions o;
        o.width = 320;
        o.height = 240;
        o.drawFlatShapes = shapes;
        std::string error;
        auto backend = SdlBackend::Create(o, error);
        EXPECT_TRUE(backend) << error;
        if (!backend) return {};
        const auto& c = GetParam();
        auto info = backend->LoadTexture(std::string(PAIRS_ASSETS_DIR) + "/textures/sunburst.svg");
        Texture tex;
        tex.path = "sunburst.svg";
        tex.width = info.width, tex.height = info.height, tex.backendId = info.id;
        DrawList list;
        list.clearColor = {0.2f, 0.3f, 0.5f, 1};
        DrawCommand q;
        q.texture = &tex;
        q.color = {1, 1, 1, 0.5f};  // as the celebration draws it
        const float a = c.degrees * std::numbers::pi_v<float> / 180, h = c.side / 2, ca = std::cos(a), sa = std::sin(a);
        const Vector2 centre{160 + c.offset.x, 120 + c.offset.y};
        const Vector2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const Vector2 uv[4] = {{c.uv.x, c.uv.y}, {c.uv.xMax(), c.uv.y}, {c.uv.xMax(), c.uv.yMax()}, {c.uv.x, c.uv.yMax()}};
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = {centre.x + local[k].x * ca - local[k].y * sa, centre.y + local[k].x * sa + local[k].y * ca};
            q.uv[k] = uv[k];
        }
        list.commands.push_back(q);
        backend->Present(list);
        auto p = dir / "shot.png";
        EXPECT_TRUE(backend->SaveScreenshot(p.string()));
        shapesDrawn = backend->Stats().shapesDrawn;
        Image img = ReadPng(p);
        backend.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
        return img;
    }
};

TEST_P(FlatShapesTest, LooksAsItsRasterWould) {
    uint64_t asShapes = 0, asRaster = 0;
    Image shapes = Draw(true, asShapes), raster = Draw(false, asRaster);
    ASSERT_EQ(shapes.width, 320);
    ASSERT_EQ(raster.width, 320);
    EXPECT_GT(asShapes, 0u) << "drawn as shapes";
    EXPECT_EQ(asRaster, 0u);
    // Edges are not smoothed: a pixel there has all of a ray's colour or none, where the raster
    // has a share, up to about 56 off on this background; where pieces meet at the disc's rim
    // a few pixels are coloured twice. A ray in the wrong place is off over its whole width.
    int off = 0, farOff = 0, changed = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb a = shapes.At(x, y), b = raster.At(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            off += d > 22;
            farOff += d > 60;
            changed += !Near(b, {51, 77, 128}, 2);
        }
    EXPECT_GT(changed, 320 * 240 / 10) << "the sun is on the screen";
    EXPECT_LT(off, 320 * 240 / 20);
    EXPECT_LT(farOff, 320 * 240 / 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatShapesTest,
    ::testing::Values(ShapesCase{"Turned30Degrees", 300, 30, {0, 0}, {0, 0, 1, 1}},
                      ShapesCase{"TurnedAndPartlyOff", 400, 200, {140, -60}, {0, 0, 1, 1}},
                      ShapesCase{"Mirrored", 300, 15, {0, 0}, {1, 0, -1, 1}},
                      // Rising into view: only its top part is shown, stretched over the quad.
                      ShapesCase{"TopHalfShown", 300, 40, {0, 0}, {0, 0, 1, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
