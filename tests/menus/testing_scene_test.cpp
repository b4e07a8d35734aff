// The developers' showcases: from the start screen's Test button to the hex garden and back.
#include <gtest/gtest.h>

#include <set>

#include "TestEngine.h"
#include "framework/GameVersion.h"
#include "gui/GUIUtils.h"
#include "menus/GUIStartScreen.h"
#include "menus/HexGarden.h"
#include "menus/TestingMenu.h"
#include "platform/Rendering.h"
#include "utils/HexTileModelSelector.h"
#include "utils/MathUtils.h"

namespace pairs {
namespace {

using platform::Vector2;
using platform::Vector3;
using test::TestEngine;

struct TestingFixture {
    TestEngine t;
    TestingFixture() { t.backend.platform = platform::RuntimePlatform::Android; }  // no window-size screen
    // A new scene takes no press in its first moments: a tap or drag waits them out.
    void Tap(Vector2 p) {
        t.SettlePresses();
        t.backend.Tap(p);
        t.Frames(4);
    }
    void Drag(Vector2 from, Vector2 by) {
        t.SettlePresses();
        t.backend.MouseDown(from);
        t.Frames(1);
        for (int i = 1; i <= 4; ++i) {
            t.backend.Push({platform::InputEvent::Type::MouseMove, {from.x + by.x * float(i) / 4, from.y + by.y * float(i) / 4}});
            t.Frames(1);
        }
        t.backend.MouseUp({from.x + by.x, from.y + by.y});
        t.Frames(2);
    }
    std::string Scene() { return t.engine->activeSceneName(); }
    bool Drawn(const std::string& text) {
        for (auto& s : t.backend.TextsDrawn())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST(TestingScene, FromTheTestButtonToTheHexGardenAndBack) {
    if constexpr (GameVersion::RELEASE) GTEST_SKIP() << "a release build has no Test button";
    TestingFixture f;
    ASSERT_TRUE(f.t.engine->LoadScene("StartScreen"));
    f.t.Frames(2);
    platform::Rect test = GUIUtils::MakeRect(0, 64, 64, 64);
    f.Tap({test.x + test.width / 2, test.y + test.height / 2});
    f.t.Frames(3);
    ASSERT_EQ(f.Scene(), "Testing");
    EXPECT_TRUE(f.Drawn("Hex garden"));

    // The garden is the button in focus.
    f.Tap({400, 240});
    f.t.Frames(3);
    ASSERT_EQ(f.Scene(), "HexGarden");
    auto* garden = f.t.engine->FindObjectOfType<HexGarden>();
    auto* camera = f.t.engine->FindObjectOfType<HexGardenCamera>();
    ASSERT_TRUE(garden && camera);
    EXPECT_EQ(test::Errors(), 0);

    // A long drag to the left moves the camera right, as far as the garden's edge and no further.
    Vector3 before = camera->transform().position();
    f.Drag({600, 240}, {-3000, 0});
    Vector3 after = camera->transform().position();
    EXPECT_GT(after.x, before.x);
    auto* cam = camera->GetComponent<platform::Camera>();
    float rightEdge = garden->TileCenter(garden->Field()->Columns() - 1).x + 0.5f;
    EXPECT_NEAR(after.x + cam->orthographicSize * cam->aspect(), rightEdge, 1e-3);
    EXPECT_EQ(after.z, before.z);

    // A tap on the tile under the middle of the screen lights it and its neighbours within 2.
    int under = garden->TileAt({after.x, after.y, 0});
    ASSERT_GE(under, 0);
    f.Tap({400, 240});
    EXPECT_EQ(garden->TappedTile(), under);
    std::set<int> expected;
    garden->Field()->ForAllTilesInRangeOf(under, 2, [&](int, int, int i) { expected.insert(i); });
    EXPECT_EQ(std::set<int>(garden->LitTiles().begin(), garden->LitTiles().end()), expected);
    EXPECT_TRUE(f.Drawn("distance from the centre " +
                        std::to_string(garden->Field()->GetHexDistanceBetweenTiles(garden->CenterTile(), under))));
    auto* tile = garden->TileObject(under)->GetComponent<platform::Sprite>();
    EXPECT_NE(tile->color, platform::Color(1, 1, 1, 1));

    // Back to the showcases with the close button, and the start screen with the menu's own.
    f.Tap({30, 30});
    f.t.Frames(3);
    EXPECT_EQ(f.Scene(), "Testing");
    f.Tap({30, 30});
    f.t.Frames(3);
    EXPECT_EQ(f.Scene(), "StartScreen");
}

// The garden on its own: each tile's model shows its neighbour set, so that rivers and paths
// join up, and the pony walks the path's recorded poses.
TEST(TestingScene, TheGardensTilesJoinUpAndThePonyWalksThePath) {
    TestingFixture f;
    ASSERT_TRUE(f.t.engine->LoadScene("HexGarden"));
    f.t.Frames(1);
    auto* garden = f.t.engine->FindObjectOfType<HexGarden>();
    ASSERT_TRUE(garden);
    const HexField& field = *garden->Field();
    int waterOrPath = 0;
    for (int i = 0; i < field.Area(); ++i) {
        auto* go = garden->TileObject(i);
        ASSERT_TRUE(go) << i;
        if (field.GetVariantOfTile(i) == HexGarden::GRASS) continue;
        ++waterOrPath;
        // The model's pattern, turned as the instance is, is the tile's neighbour set.
        int turns = int(std::lround(-go->transform.localRotation.z / 60));
        const std::string& name = go->name;
        auto* selector = field.GetVariantOfTile(i) == HexGarden::WATER ? garden->waterTiles.Get() : garden->pathTiles.Get();
        int modelIndex = -1, wantTurns = -1;
        ASSERT_TRUE(selector->FindModel(field.GetNeighborsBitsetOfTile(i), modelIndex, wantTurns));
        EXPECT_EQ(name, selector->Models()[size_t(modelIndex)].prefab->name + "(Clone)") << i;
        EXPECT_EQ(turns, wantTurns) << i;
    }
    EXPECT_GT(waterOrPath, 0);

    auto* pony = garden->pony.Get();
    ASSERT_TRUE(pony);
    EXPECT_EQ(pony->GetNumWaypoints(), int(garden->PathTiles().size()));
    std::set<float> xs;
    for (int i = 0; i < 60 * 4; ++i) {
        f.t.Frames(1);
        xs.insert(pony->transform().position().x);
    }
    EXPECT_GT(xs.size(), 10u) << "the pony moves";
    EXPECT_EQ(test::Errors(), 0);
}

}  // namespace
}  // namespace pairs
