// Sprite rectangles and the clipped sprite.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "effects/ClipRectSprite.h"
#include "effects/GFXUtils.h"

using namespace pairs;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

namespace {
// Checks the world rectangles computed for sprites and the mesh that a clipped sprite builds from
// its collection. The rectangle tests place plain sprites with this helper and compare corners,
// edges and overlaps. The clipping tests go through ClipFixture, which prepares a one-picture
// collection and creates the sprite inactive, so its fields are in place before activation builds
// the mesh. From there each setter is expected to change the mesh at once, and the last test
// follows the mesh through a rendered frame to screen pixels.
platform::Sprite* MakeSprite(platform::Engine& e, Vector3 pos, Vector2 size, Vector3 scale = {1, 1, 1}, float rotZ = 0) {
    auto* go = e.CreateObject("sprite");
    go->transform.localPosition = pos;
    go->transform.localScale = scale;
    go->transform.localRotation = {0, 0, rotZ};
    auto* s = go->AddComponent<platform::Sprite>();
    s->size = size;
    return s;
}
}  // namespace

TEST(GFXUtils, SpriteRectanglesInTheWorld) {
    test::TestEngine t;
    struct Case {
        const char* name;
        Vector3 pos, scale;
        float rot;
        // Position and size as x, y, width, height, spanned by two opposite corners. At 45° the
        // corners (-0.5, -0.5) and (0.5, 0.5) turn to (0, -0.7071) and (0, 0.7071), so the width
        // is 0 and the height 1.4142. A scale of -2 swaps left and right, yet the width comes out
        // as +2.
        Rect expect;
    } cases[] = {
        {"upright", {2, 1, 5}, {1, 1, 1}, 0, {1.5f, 0.5f, 1, 1}},
        {"scaled", {0, 0, 0}, {2, 3, 1}, 0, {-1, -1.5f, 2, 3}},
        {"mirrored by a negative scale", {0, 0, 0}, {-2, 1, 1}, 0, {-1, -0.5f, 2, 1}},
        {"turned by 45°: the two corners lie one above the other", {0, 0, 0}, {1, 1, 1}, 45, {0, -0.70710678f, 0, 1.41421356f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = GFXUtils::GetSpriteBounds(*MakeSprite(*t.engine, c.pos, {1, 1}, c.scale, c.rot));
        EXPECT_NEAR(r.x, c.expect.x, 1e-5);
        EXPECT_NEAR(r.y, c.expect.y, 1e-5);
        EXPECT_NEAR(r.width, c.expect.width, 1e-5);
        EXPECT_NEAR(r.height, c.expect.height, 1e-5);
    }
    // A sprite of a collection: its corners, scaled by the sprite's own scale.
    auto* holder = t.engine->CreateObject("atlas")->AddComponent<platform::SpriteCollection>();
    auto def = platform::SpriteCollection::MakeQuad(nullptr, {2, 1});
    def.positions = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}};
    holder->spriteDefinitions.push_back(def);
    // The size of 9 x 9 is there to be ignored: once the sprite has a collection, its definition's
    // corners count instead.
    auto* s = MakeSprite(*t.engine, {1, 1, 0}, {9, 9});
    s->collection = holder;
    s->scale = {0.5f, 2, 1};
    // Corners (0, 0) and (2, 1) times the scale (0.5, 2) give (0, 0) and (1, 2); the object's
    // position moves them by (1, 1).
    EXPECT_EQ(GFXUtils::GetSpriteBounds(*s), (Rect{1, 1, 1, 2}));
}

TEST(GFXUtils, PointsOnTheEdgeAreInsideAndSharedEdgesOverlap) {
    test::TestEngine t;
    auto* a = MakeSprite(*t.engine, {0.5f, 0.5f, 0}, {1, 1});
    auto* b = MakeSprite(*t.engine, {1.5f, 0.5f, 3}, {1, 1});
    // Spans x 2.1 to 3.1, well clear of a, which ends at 1; b begins exactly at 1.
    auto* c = MakeSprite(*t.engine, {2.6f, 0.5f, 0}, {1, 1});
    // Sprite a covers 0 to 1 on both axes. The first point has z = 9 and still counts as inside,
    // so depth plays no part; 1.01 and -0.01 lie just beyond an edge.
    struct P {
        Vector3 p;
        bool inA;
    } points[] = {{{1, 1, 9}, true}, {{0, 0, 0}, true}, {{0.5f, 1, 0}, true}, {{1.01f, 0.5f, 0}, false}, {{0.5f, -0.01f, 0}, false}};
    for (auto& p : points) EXPECT_EQ(GFXUtils::IsPosInsideSpriteBounds(p.p, *a), p.inA) << p.p.x << "," << p.p.y;
    EXPECT_TRUE(GFXUtils::AreSpriteBoundingRectsIntersecting(*a, *b)) << "one shared edge, depth ignored";
    EXPECT_FALSE(GFXUtils::AreSpriteBoundingRectsIntersecting(*a, *c));
}

// ---- the clipped sprite -----------------------------------------------------------------

namespace {
// A collection of one 2 x 1 picture whose atlas place is u 0.25…0.75, v 0.5…1.
struct ClipFixture {
    // Has to come before atlas and tex, whose initialisers use the engine.
    test::TestEngine t;
    platform::SpriteCollection* atlas = t.engine->CreateObject("atlas")->AddComponent<platform::SpriteCollection>();
    std::shared_ptr<platform::Texture> tex = t.engine->LoadTexture("textures/star_gold.svg");
    ClipFixture(bool flipped = false, bool premultiplied = false, int positions = 4) {
        auto def = platform::SpriteCollection::MakeQuad(tex, {2, 1}, flipped);
        // Replaces the quad's own texture coordinates. The order is bottom-left, bottom-right,
        // top-left, top-right, the same as in the mesh's vertices.
        def.uvs = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1}, {0.75f, 1}};
        // Leaves the quad alone at the default of 4. Fewer cuts corners off, more adds some at 5,
        // 5, 5, a place that would stand out if it reached the mesh.
        def.positions.items().resize(size_t(positions), Vector3{5, 5, 5});
        atlas->spriteDefinitions.push_back(def);
        atlas->premultipliedAlpha = premultiplied;
    }
    ClipRectSprite* Make(int spriteId = 0, platform::Color color = {}, Vector3 scale = {1, 1, 1}) {
        auto* go = t.engine->CreateObject("clip");
        go->SetActive(false);  // set up as a scene would, before its creation step
        auto* s = go->AddComponent<ClipRectSprite>();
        s->collection = atlas;
        s->spriteId = spriteId;
        s->color = color;
        s->scale = scale;
        // Activation builds the first mesh from the fields above, so values assigned later need
        // the setters to take effect.
        go->SetActive(true);
        return s;
    }
};
}  // namespace

TEST(ClipRectSprite, CutsTheQuadAndItsPicture) {
    struct Case {
        const char* name;
        bool flipped;
        Vector2 bl, tr;
        // The 2 x 1 quad is centred on the origin, so a clip point maps to x = -1 + 2 * clip.x and
        // y = -0.5 + clip.y. A clip of (0.5, 0.25) ends at (0, -0.25).
        Vector3 expectPos[4];
        // Upright, u = 0.25 + 0.5 * clip.x and v = 0.5 + 0.5 * clip.y, so a top at 0.25 gives v =
        // 0.625. In the turned picture clip.x drives v and clip.y drives u: cutting x at 0.5 stops
        // v at 0.75 while u still runs its full width.
        Vector2 expectUv[4];
    } cases[] = {
        {"defaults: the whole sprite", false, {0, 0}, {1, 1},
         {{-1, -0.5f}, {1, -0.5f}, {-1, 0.5f}, {1, 0.5f}},
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1}, {0.75f, 1}}},
        {"the right half cut away", false, {0, 0}, {0.5f, 1},
         {{-1, -0.5f}, {0, -0.5f}, {-1, 0.5f}, {0, 0.5f}},
         {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0.5f, 1}}},
        {"the lower quarter of the left half", false, {0, 0}, {0.5f, 0.25f},
         {{-1, -0.5f}, {0, -0.5f}, {-1, -0.25f}, {0, -0.25f}},
         {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.625f}, {0.5f, 0.625f}}},
        {"turned in the atlas: x runs along v", true, {0, 0}, {0.5f, 1},
         {{-1, -0.5f}, {0, -0.5f}, {-1, 0.5f}, {0, 0.5f}},
         {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.5f}, {0.75f, 0.75f}}},
        {"bottom-left right of top-right: mirrored", false, {1, 0}, {0, 1},
         {{1, -0.5f}, {-1, -0.5f}, {1, 0.5f}, {-1, 0.5f}},
         {{0.75f, 0.5f}, {0.25f, 0.5f}, {0.75f, 1}, {0.25f, 1}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipFixture f(c.flipped);
        auto* s = f.Make();
        s->SetClipBottomLeft(c.bl);
        s->SetClipTopRight(c.tr);
        const platform::Mesh* m = s->meshForTests();
        ASSERT_TRUE(m);
        ASSERT_EQ(m->vertices.size(), 4u);
        // Two triangles sharing the diagonal from vertex 0, bottom-left, to vertex 3, top-right.
        // They stay the same for a mirrored clip; only the corners trade places.
        EXPECT_EQ(m->triangles, (std::vector<int>{0, 3, 1, 2, 3, 0}));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(m->vertices[size_t(i)].x, c.expectPos[i].x, 1e-6) << i;
            EXPECT_NEAR(m->vertices[size_t(i)].y, c.expectPos[i].y, 1e-6) << i;
            EXPECT_NEAR(m->uv[size_t(i)].x, c.expectUv[i].x, 1e-6) << i;
            EXPECT_NEAR(m->uv[size_t(i)].y, c.expectUv[i].y, 1e-6) << i;
        }
        EXPECT_EQ(s->GetComponent<platform::MeshRenderer>()->sharedMaterial, f.tex);
    }
}

TEST(ClipRectSprite, ClipPointsAreClampedAndTinyChangesIgnored) {
    ClipFixture f;
    auto* s = f.Make();
    // Creation has already built the mesh, so the checks below count from here.
    int builds = s->buildsForTests();
    s->SetClipTopRight({1.7f, -0.2f});
    EXPECT_EQ(s->clipTopRight(), (Vector2{1, 0}));
    EXPECT_EQ(s->buildsForTests(), builds + 1);
    // x is clamped back to 1, and y differs from the stored 0 by only 5e-6, so neither counts as a
    // change.
    s->SetClipTopRight({1 + 5e-6f, 5e-6f});
    EXPECT_EQ(s->clipTopRight(), (Vector2{1, 0})) << "within 1e-5: unchanged";
    EXPECT_EQ(s->buildsForTests(), builds + 1) << "and not rebuilt";
    s->SetClipBottomLeft({0.2f, 0.2f});
    EXPECT_EQ(s->buildsForTests(), builds + 2);
}

TEST(ClipRectSprite, ColoursScaleAndOddDefinitions) {
    {
        SCOPED_TRACE("premultiplied alpha");
        ClipFixture f(false, true);
        auto* s = f.Make(0, {1, 0.5f, 0.2f, 0.5f});
        // Red, green and blue are multiplied by the alpha of 0.5, and the alpha itself is kept: 1,
        // 0.5, 0.2 become 0.5, 0.25, 0.1.
        for (auto& c : s->meshForTests()->colors) EXPECT_EQ(c, (platform::Color{0.5f, 0.25f, 0.1f, 0.5f}));
        s->SetColor({1, 1, 1, 0.25f});
        for (auto& c : s->meshForTests()->colors) EXPECT_EQ(c, (platform::Color{0.25f, 0.25f, 0.25f, 0.25f}));
    }
    {
        SCOPED_TRACE("straight alpha keeps the colour");
        ClipFixture f;
        auto* s = f.Make(0, {1, 0.5f, 0.2f, 0.5f});
        for (auto& c : s->meshForTests()->colors) EXPECT_EQ(c, (platform::Color{1, 0.5f, 0.2f, 0.5f}));
    }
    {
        SCOPED_TRACE("the sprite's scale");
        ClipFixture f;
        auto* s = f.Make(0, {}, {2, 3, 1});
        // Vertex 3 is the top-right corner: (1, 0.5) unscaled, times (2, 3).
        EXPECT_EQ(s->meshForTests()->vertices[3], (Vector3{2, 1.5f, 0}));
        s->SetScale({1, 1, 1});
        EXPECT_EQ(s->meshForTests()->vertices[3], (Vector3{1, 0.5f, 0}));
    }
    // Only a definition with exactly four corners is used. One too few and one too many both
    // collapse the mesh instead of reading part of the list.
    for (int n : {3, 5}) {
        SCOPED_TRACE(std::to_string(n) + " corners: everything at the origin");
        ClipFixture f(false, false, n);
        auto* s = f.Make();
        for (auto& v : s->meshForTests()->vertices) EXPECT_EQ(v, (Vector3{0, 0, 0}));
    }
    // The collection holds a single sprite, so 1 is already the first id past its end. Any such id
    // falls back to sprite 0, which is then built normally.
    for (int id : {-1, 1, 7}) {
        SCOPED_TRACE("sprite id " + std::to_string(id) + " outside the collection");
        ClipFixture f;
        auto* s = f.Make(id);
        EXPECT_EQ(s->spriteId, 0);
        EXPECT_EQ(s->meshForTests()->vertices[3], (Vector3{1, 0.5f, 0}));
    }
}

TEST(ClipRectSprite, IsDrawnThroughItsMeshAsOneQuad) {
    ClipFixture f;
    auto* cam = f.t.engine->CreateObject("camera");
    cam->transform.localPosition = {0, 0, -10};
    // The size is half the visible height: 480 pixels show 2 units.
    cam->AddComponent<platform::Camera>()->orthographicSize = 1;  // 240 pixels a unit on 800 x 480
    auto* s = f.Make();
    s->SetClipTopRight({0.5f, 1});
    f.t.Frames(1);
    const platform::DrawCommand* quad = nullptr;
    int quads = 0;
    for (auto& c : f.t.backend.lastFrame().commands)
        if (c.texture == f.tex.get()) quad = &c, ++quads;
    // Must come before quad is used, since it stays null when nothing was drawn with this texture.
    ASSERT_EQ(quads, 1) << "the clipped sprite is not also drawn whole";
    // Left half of a 2 x 1 quad at the centre: x from -1 to 0 units, y ±0.5.
    EXPECT_EQ(quad->corners[0], (Vector2{400 - 240, 240 - 120}));  // top-left
    // Screen y grows downwards, so the lower edge at -0.5 units lies 120 pixels below the centre
    // line at 240.
    EXPECT_EQ(quad->corners[2], (Vector2{400, 240 + 120}));       // bottom-right
    EXPECT_NEAR(quad->uv[0].x, 0.25f, 1e-6);
    // The draw command counts v from the top, the mesh from the bottom: the mesh's 1 becomes 0
    // here, and its 0.5 stays 0.5.
    EXPECT_NEAR(quad->uv[0].y, 0.0f, 1e-6) << "the top of the picture's atlas place";
    EXPECT_NEAR(quad->uv[2].x, 0.5f, 1e-6);
    EXPECT_NEAR(quad->uv[2].y, 0.5f, 1e-6);
}
