// The tiled background that covers the screen.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "gui/TiledAutoscaledBg.h"
#include "platform/Rendering.h"

using namespace pairs;
using platform::Rect;

namespace {
// Scaled pictures give endless fractions such as 1066.666..., written with two decimals in the
// tables, so each side is compared within 0.01.
void ExpectRect(const Rect& r, const Rect& e) {
    EXPECT_NEAR(r.x, e.x, 0.01);
    EXPECT_NEAR(r.y, e.y, 0.01);
    EXPECT_NEAR(r.width, e.width, 0.01);
    EXPECT_NEAR(r.height, e.height, 0.01);
}

// The object stays inactive while the tiles are added, because the component runs its creation
// step on activation and lays out and checks the tiles it finds then. Adding the component to an
// active object would run that step with an empty tile list.
TiledAutoscaledBg* MakeBg(test::TestEngine& t, int tiles = 2) {
    auto* go = t.engine->CreateObject("bg");
    go->SetActive(false);
    auto* bg = go->AddComponent<TiledAutoscaledBg>();
    for (int i = 0; i < tiles; ++i) bg->texBgTiles.push_back(t.engine->LoadTexture("textures/star_gold.svg"));
    go->SetActive(true);
    return bg;
}
}  // namespace

// The picture is scaled by the larger of the two ratios, so it fills the screen and the surplus
// hangs over equally on both sides. At 800x480 a 4:3 picture becomes 800x600 and starts at (480 -
// 600) / 2 = -60; at 480x800 it becomes 1066.67x800 and starts at -293.33. The two tiles split the
// width in half.
TEST(TiledAutoscaledBg, CoversTheScreenCentredWithItsProportions) {
    struct Case {
        int w, h;
        Rect picture, tile0, tile1;
    } cases[] = {
        {800, 480, {0, -60, 800, 600}, {0, -60, 400, 600}, {400, -60, 400, 600}},
        {1024, 768, {0, 0, 1024, 768}, {0, 0, 512, 768}, {512, 0, 512, 768}},
        {480, 800, {-293.33f, 0, 1066.67f, 800}, {-293.33f, 0, 533.33f, 800}, {240, 0, 533.33f, 800}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        test::TestEngine t({}, c.w, c.h);
        auto* bg = MakeBg(t);
        ExpectRect(bg->bgRectForTests(), c.picture);
        ASSERT_EQ(bg->tileRectsForTests().size(), 2u);
        ExpectRect(bg->tileRectsForTests()[0], c.tile0);
        ExpectRect(bg->tileRectsForTests()[1], c.tile1);
        EXPECT_EQ(test::Errors(), 0);
    }
}

// Base rectangles are in pixels of the 4096x3072 picture. At 800x480 the factor is 800 / 4096, so
// x = 1024 becomes 200, y = 1536 becomes 300 - 60 = 240, and a size of 512x384 becomes 100x75.
TEST(TiledAutoscaledBg, ConvertsRectanglesOfThePictureToTheScreen) {
    struct Case {
        int w, h;
        Rect base, expect;
    } cases[] = {
        {800, 480, {2048, 0, 2048, 3072}, {400, -60, 400, 600}},
        {800, 480, {1024, 1536, 512, 384}, {200, 240, 100, 75}},
        {480, 800, {0, 0, 4096, 3072}, {-293.33f, 0, 1066.67f, 800}},
    };
    for (auto& c : cases) {
        test::TestEngine t({}, c.w, c.h);
        auto* bg = MakeBg(t);
        ExpectRect(bg->GetRectFromBaseRect(c.base), c.expect);
        // Before its creation step nothing is laid out yet: the conversion lays out first.
        auto* idle = t.engine->CreateObject("not yet created");
        idle->SetActive(false);
        ExpectRect(idle->AddComponent<TiledAutoscaledBg>()->GetRectFromBaseRect(c.base), c.expect);
    }
}

TEST(TiledAutoscaledBg, GridsOfTilesRowByRow) {
    test::TestEngine t({}, 1024, 768);
    auto* go = t.engine->CreateObject("bg");
    go->SetActive(false);
    auto* bg = go->AddComponent<TiledAutoscaledBg>();
    // The grid size has to be set before activation, like the tiles, so that the creation step
    // already sees three columns and two rows and accepts six tiles.
    bg->tilesColumns = 3;
    bg->tilesRows = 2;
    for (int i = 0; i < 6; ++i) bg->texBgTiles.push_back(t.engine->LoadTexture("textures/star_gold.svg"));
    go->SetActive(true);
    auto& r = bg->tileRectsForTests();
    ASSERT_EQ(r.size(), 6u);
    // Index 4 is row 4 / 3 = 1 and column 4 % 3 = 1, which tells row order from column order:
    // counted down the columns, it would be the first tile of the third column.
    ExpectRect(r[4], {1024.f / 3, 384, 1024.f / 3, 384});  // second row, middle
}

// A short tile list is an error in the log, not a reason to draw nothing: the one tile present
// still gives one quad.
TEST(TiledAutoscaledBg, TooFewTilesAreReportedAndTheRestIsDrawn) {
    test::TestEngine t;
    MakeBg(t, 1);
    EXPECT_EQ(test::ErrorsWith("texBgTiles must have at least 2 tiles!"), 1);
    t.Frames(1);
    int quads = 0;
    for (auto& c : t.backend.lastFrame().commands) quads += c.texture != nullptr;
    EXPECT_EQ(quads, 1);
}

// Three conditions must hold together: the iPhone platform, a base picture wider than high, and a
// screen reported higher than wide. The square 3072x3072 picture marks the edge and is not
// swapped.
TEST(TiledAutoscaledBg, SwapsTheScreenOnlyForAWidePictureOnAnIPhoneReportedAsPortrait) {
    struct Case {
        platform::RuntimePlatform platform;
        float baseW, baseH, w, h;
        bool swapped;
    } cases[] = {
        {platform::RuntimePlatform::IPhonePlayer, 4096, 3072, 480, 800, true},
        {platform::RuntimePlatform::IPhonePlayer, 4096, 3072, 800, 480, false},
        {platform::RuntimePlatform::IPhonePlayer, 3072, 4096, 480, 800, false},
        {platform::RuntimePlatform::IPhonePlayer, 3072, 3072, 480, 800, false},
        {platform::RuntimePlatform::Android, 4096, 3072, 480, 800, false},
        {platform::RuntimePlatform::LinuxPlayer, 4096, 3072, 480, 800, false},
    };
    for (auto& c : cases) {
        test::TestEngine t;
        t.backend.platform = c.platform;
        auto* bg = MakeBg(t);
        // The base size is changed after the layout has been made, so it matters only to the
        // direct call below. That call changes w and h in place, which is why they are local
        // copies of the case.
        bg->baseBgWidth = c.baseW;
        bg->baseBgHeight = c.baseH;
        float w = c.w, h = c.h;
        bg->ApplyWorkaroundForIOSScreenRotationBug(w, h);
        EXPECT_EQ(w, c.swapped ? c.h : c.w);
        EXPECT_EQ(h, c.swapped ? c.w : c.h);
        // The count covers the whole case, including the layout done in MakeBg, so the message
        // must come from the direct call alone.
        EXPECT_EQ(platform::Log::CountContaining("workaround for an engine bug on iOS", platform::LogLevel::Info), c.swapped ? 1 : 0);
    }
}

TEST(TiledAutoscaledBg, IsDrawnBehindTheWorldAndTheOtherGui) {
    test::TestEngine t;
    auto* cam = t.engine->CreateObject("camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<platform::Camera>();
    auto* sprite = t.engine->CreateObject("card")->AddComponent<platform::Sprite>();
    sprite->texture = t.engine->LoadTexture("textures/card_back.svg");
    // The background is created last and still has to come first in the frame, so creation order
    // cannot be what puts it behind the card.
    auto* bg = MakeBg(t);
    t.Frames(2);
    auto& cmds = t.backend.lastFrame().commands;
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].texture, bg->texBgTiles[0].get());
    EXPECT_EQ(cmds[1].texture, bg->texBgTiles[1].get());
    EXPECT_EQ(cmds[2].texture, sprite->texture.get());
}

TEST(TiledAutoscaledBg, ANewWindowSizeGetsANewLayout) {
    test::TestEngine t;
    auto* bg = MakeBg(t);
    t.Frames(1);
    // Nothing is reset by hand here: the background has to notice the new size by itself within
    // the next frame.
    t.backend.SetScreenSize(480, 800);
    t.Frames(1);
    ExpectRect(bg->bgRectForTests(), {-293.33f, 0, 1066.67f, 800});
}
